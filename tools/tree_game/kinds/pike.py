"""The pike: what a prey bitten pays on top of the prey's worth, more than the small fish earn, as its
prey is bigger and rarer. Its price stands with the other animals' in make_tree_game.py."""

VALUES = {
    "animals.pike.extraHuntingPoints": 100,
}
