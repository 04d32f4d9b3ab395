"""The wolf: its size and pace, what its hunting earns, and how large a pack each prey needs. Its price
stands with the other animals' in make_tree_game.py."""

VALUES = {
    # A grown grey wolf, a little under a deer's height; wolves of one pack differ little.
    "animals.wolf.sizeRange": (0.97, 1.03),
    # A tireless trot, faster than any other walker of the forest.
    "animals.wolf.speedRange": (205, 215),
    # Kept in the document; nothing of the wolf reads it yet.
    "animals.wolf.chewingPoints": 100,
    # On top of what every catch, and every attack a prey fends off, is worth.
    "animals.wolf.extraHuntingPoints": 150,
    # How many wolves (the hunter and every other wolf within 500 of it) a prey kind needs. A moose
    # takes three; a lynx, a reindeer, a wild boar or a wolverine two; the rest one.
    "animals.wolf.minPackSize.Moose": 3,
    "animals.wolf.minPackSize.Lynx": 2,
    "animals.wolf.minPackSize.Fox": 1,
    "animals.wolf.minPackSize.Marten": 1,
    "animals.wolf.minPackSize.Vole": 1,
    "animals.wolf.minPackSize.Squirrel": 1,
    "animals.wolf.minPackSize.Deer": 1,
    "animals.wolf.minPackSize.Reindeer": 2,
    "animals.wolf.minPackSize.Hare": 1,
    "animals.wolf.minPackSize.Beaver": 1,
    "animals.wolf.minPackSize.WildBoar": 2,
    "animals.wolf.minPackSize.Hedgehog": 1,
    "animals.wolf.minPackSize.Salamander": 1,
    "animals.wolf.minPackSize.Wolverine": 2,
}
