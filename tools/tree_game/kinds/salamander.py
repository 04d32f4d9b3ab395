"""The newt: what a dropped tail and an eaten ant pay. Its price stands with the other animals' in
make_tree_game.py."""

VALUES = {
    # Balance points when it drops its tail, before a click's evolutions or a hunter's extra points.
    "animals.salamander.tailPoints": 100,
    # Balance points for every ant it eats.
    "animals.salamander.chewingPoints": 10,
}
