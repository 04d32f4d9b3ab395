"""The perch: what a stickleback eaten pays on top of the stickleback's worth. Its price stands with the
other animals' in make_tree_game.py."""

VALUES = {
    "animals.perch.extraHuntingPoints": 30,
}
