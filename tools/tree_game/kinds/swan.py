"""The swan: what its meals pay. Its price stands with the other animals' in make_tree_game.py."""

VALUES = {
    # Balance points for one pond-weed meal, paid when the beak reaches the weed.
    "animals.swan.chewingPoints": 50,
    # Added to a caught stickleback's or perch's price.
    "animals.swan.extraHuntingPoints": 50,
}
