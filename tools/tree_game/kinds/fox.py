"""The fox: its size and pace, and what its hunting earns. Its price stands with the other animals' in
make_tree_game.py."""

VALUES = {
    # A slender fox, a little over half the deer's height.
    "animals.fox.sizeRange": (0.3, 0.35),
    # A steady trot; a fox walks faster than a browsing deer but slower than it could run.
    "animals.fox.speedRange": (130, 160),
    # Kept in the document; nothing of the fox reads it yet.
    "animals.fox.chewingPoints": 100,
    # On top of what every catch, and every attack a prey fends off, is worth.
    "animals.fox.extraHuntingPoints": 50,
}
