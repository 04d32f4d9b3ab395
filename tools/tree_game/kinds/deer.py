"""The deer: what a browse pays. Its price stands with the other animals' in make_tree_game.py."""

VALUES = {
    # Balance points per leaf the deer eats.
    "animals.deer.chewingPoints": 10,
}
