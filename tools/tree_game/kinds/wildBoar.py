"""The wild boar: its size and pace and the bonus a rooting pays on top of the plants it takes. Its
price stands with the other animals' in make_tree_game.py."""

VALUES = {
    # Drawn at spawn; the mesh is drawn 5/3 of it, a heavy animal about a deer's height at the shoulder.
    "animals.wildBoar.sizeRange": (0.3, 0.35),
    # World units a second; a trot.
    "animals.wildBoar.speedRange": (125, 150),
    # Read and kept.
    "animals.wildBoar.chewingPoints": 100,
    # Added once to every rooting that takes something.
    "animals.wildBoar.extraPlantPoints": 100,
}
