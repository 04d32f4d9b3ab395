"""The moose: what a browse pays. Its price stands with the other animals' in make_tree_game.py."""

VALUES = {
    # A moose eats more of each leaf than a deer, and is paid for it.
    "animals.moose.chewingPoints": 30,
    # Kept in the document for the moose's later behaviour; nothing reads it yet.
    "animals.moose.chance": 0.5,
}
