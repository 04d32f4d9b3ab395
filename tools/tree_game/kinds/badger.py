"""The badger: its size and pace, and what eggs pay it. A root it eats while digging pays the vole's
root points; its price stands with the other animals' in make_tree_game.py."""

VALUES = {
    # The mesh's scale: a badger stands a little lower than a fox.
    "animals.badger.sizeRange": (0.3, 0.35),
    # World units a second; a steady amble.
    "animals.badger.speedRange": (130, 160),
    # Read and kept.
    "animals.badger.chewingPoints": 100,
    # An egg a badger eats pays four times its own worth.
    "animals.badger.eggPointsMultiplier": 4,
}
