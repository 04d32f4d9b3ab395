"""The bear: what a back rub on a tree pays. Its price stands with the other animals' in make_tree_game.py."""

VALUES = {
    # A rub shakes the seeds loose (each paid on its own) and breaks low twigs; the rub itself is worth
    # a good deal more than a dropping.
    "animals.bear.backRubPoints": 100,
}
