"""The eagle: what one capture pays, before the prey's own price is paid at the perch. Its price stands
with the other animals' in make_tree_game.py."""

VALUES = {
    "animals.eagle.capturePoints": 200,
}
