"""The spider: what an eaten insect pays beyond its price. Its price stands with the other animals' in
make_tree_game.py."""

VALUES = {
    # Added to the price of every mosquito or housefly it eats from its web.
    "animals.spider.extraHuntingPoints": 20,
}
