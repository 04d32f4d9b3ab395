"""The swift: what a hunt pays beyond the prey's own price. Its price stands with the other animals' in
make_tree_game.py."""

VALUES = {
    # Added to the price of every insect or spider a swift eats.
    "animals.swift.extraHuntingPoints": 50,
}
