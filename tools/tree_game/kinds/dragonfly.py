"""The dragonfly: what an eaten fly or mosquito pays beyond its price. Its price stands with the other
animals' in make_tree_game.py."""

VALUES = {
    # Added to the price of every housefly or mosquito it catches in the air.
    "animals.dragonfly.extraHuntingPoints": 50,
}
