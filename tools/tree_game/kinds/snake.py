"""The adder: what an eaten egg and a strike pay. Its price stands with the other animals' in
make_tree_game.py."""

VALUES = {
    # An eaten egg pays its worth this many times.
    "animals.snake.eggPointsMultiplier": 2,
    # Added to the prey's price (or to a dropped tail's points) for every strike that takes something.
    "animals.snake.extraHuntingPoints": 100,
}
