"""The lynx: its size and pace and what its hunting earns. Its price stands with the other animals' in
make_tree_game.py."""

VALUES = {
    # A lean cat, drawn from a mesh modelled large: about the fox's height, longer in the leg.
    "animals.lynx.sizeRange": (0.3, 0.35),
    # It stalks at a fox's pace and waits for prey to come within a leap.
    "animals.lynx.speedRange": (130, 160),
    # Kept in the document; nothing of the lynx reads it yet.
    "animals.lynx.chewingPoints": 100,
    # On top of what every catch, and every attack a prey fends off, is worth.
    "animals.lynx.extraHuntingPoints": 100,
}
