"""The wolverine: its size and pace, and what its lunges earn. Its price stands with the other animals' in
make_tree_game.py."""

VALUES = {
    # Low and broad, about half the height of a deer at the shoulder.
    "animals.wolverine.sizeRange": (0.5, 0.53),
    # A rolling lope, a little quicker than the fox's trot.
    "animals.wolverine.speedRange": (165, 185),
    # Kept in the document; nothing of the wolverine reads it yet.
    "animals.wolverine.chewingPoints": 100,
    # On top of what every catch, and every attack a prey fends off, is worth.
    "animals.wolverine.extraHuntingPoints": 200,
}
