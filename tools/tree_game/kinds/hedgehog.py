"""The hedgehog: what its curl pays, and its eggs. Its price stands with the other animals' in
make_tree_game.py."""

VALUES = {
    # Paid when the player rolls it up, and, with the hunter's extra points, when a hunter bites on spines.
    "animals.hedgehog.blockPoints": 100,
    # An egg a hedgehog eats pays three times its own worth.
    "animals.hedgehog.eggPointsMultiplier": 3,
}
