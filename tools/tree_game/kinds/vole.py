"""The vole: its walk, its wobble, what its meals of grass and roots pay, and the dirt it throws up while
digging (the badger throws the same). Its price stands with the other animals' in make_tree_game.py."""
from values import gradient

VALUES = {
    "animals.vole.sizeRange": (0.09, 0.11),
    "animals.vole.speedRange": (9, 11),
    "animals.vole.rotationSpeedFactor": 0.2,
    "animals.vole.rotationAmount": 0.05,
    "animals.vole.scaleRotationOffset": 0.2,
    "animals.vole.scaleAmount": 0.05,
    "animals.vole.chewingPoints": 5,
    # Per root branch eaten, forty at most at one bite.
    "animals.vole.rootChewingPoints": 100,
    # Read and kept; the habitat's requirements decide how many voles a forest holds.
    "animals.vole.maxVoleCount": 4,
    "animals.vole.leafsPerVole": 6,
    "animals.vole.dirt.birthRate": 20,
    # Crumbs of a few world units, big enough to see at the usual zoom.
    "animals.vole.dirt.sizeSpan": (2.5, 4.5),
    "animals.vole.dirt.angleSpan": (-45, 45),
    "animals.vole.dirt.speedSpan": (-45, 45),
    "animals.vole.dirt.gravity": 20,
    # Dark humus to dry sandy brown.
    "animals.vole.dirt.color": gradient((0.29, 0.21, 0.14), (0.42, 0.31, 0.2), (0.55, 0.43, 0.3)),
    "animals.vole.dirt.ageSpan": (1, 1.3),
}
