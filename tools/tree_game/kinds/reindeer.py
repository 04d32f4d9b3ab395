"""The reindeer: what a browse pays. Its price stands with the other animals' in make_tree_game.py."""

VALUES = {
    # Balance points per leaf the reindeer eats.
    "animals.reindeer.chewingPoints": 10,
}
