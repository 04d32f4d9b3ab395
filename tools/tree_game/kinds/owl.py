"""The owl: what one capture pays, half the eagle's, as its prey is small. Its price stands with the
other animals' in make_tree_game.py."""

VALUES = {
    "animals.owl.capturePoints": 100,
}
