"""The catfish: what a fish bitten pays on top of the fish's worth, the most of the four fish. Its price
stands with the other animals' in make_tree_game.py."""

VALUES = {
    "animals.catfish.extraHuntingPoints": 150,
}
