"""The stickleback: what a louse eaten pays on top of the louse's worth. Its price stands with the other
animals' in make_tree_game.py."""
from values import rgba

VALUES = {
    "animals.stickleback.extraHuntingPoints": 10,
    # Olive back and silver flanks; read with the kind, the drawing takes the mesh's own colours.
    "animals.stickleback.color": rgba(0.46, 0.55, 0.38),
}
