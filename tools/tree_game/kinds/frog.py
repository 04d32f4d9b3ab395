"""The frog: what its tongue earns beyond the prey's price. Its price stands with the other animals' in
make_tree_game.py."""

VALUES = {
    # Added to every catch of the tongue, and to the snail's block points when a snail turns it away.
    "animals.frog.extraHuntingPoints": 50,
}
