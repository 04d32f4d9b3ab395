"""The pine marten: what its catches in the trees and the eggs it finds pay. Its price stands with the
other animals' in make_tree_game.py."""

VALUES = {
    # An egg a marten eats pays its own worth.
    "animals.marten.eggPointsMultiplier": 1,
    # Added to the prey's price at every squirrel or nesting chaffinch it catches in a tree.
    "animals.marten.extraHuntingPoints": 20,
}
