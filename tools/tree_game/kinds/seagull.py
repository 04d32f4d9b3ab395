"""The seagull: what a dropping pays. Its price stands with the other animals' in make_tree_game.py."""

VALUES = {
    # Balance points for one dropping, before a click's evolutions.
    "animals.seagull.poopPoints": 3,
}
