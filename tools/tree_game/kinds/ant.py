"""The ant hill and its ants: the mound's size, growth and colours, how many ants a hill keeps out, how
fast they walk and how far their tree may stand, the point a leaf trip pays and how long a hill stays
before it moves. Its price stands with the other animals' in make_tree_game.py."""
from values import gradient

VALUES = {
    "animals.ant.hillMinDistance": 500,
    # A wood-ant mound of one to one and a half metres (100 units are about a metre), built up at a
    # handspan a second.
    "animals.ant.hillSizeSpan": (100, 150),
    "animals.ant.hillBuildSpeed": 5,
    # Old needles and twigs: from a grey brown through a warm brown to a rusty one, each hill its own.
    "animals.ant.hillColor": gradient((0.42, 0.33, 0.24), (0.55, 0.39, 0.23), (0.60, 0.36, 0.19)),
    # Kept with the block for tuning; a hill's placement does not read it.
    "animals.ant.hillMinTreeDistance": 50,
    "animals.ant.maxAntCountSpan": (100, 150),
    "animals.ant.antSpawnInterval": 0.25,
    "animals.ant.antSpeed": 30,
    "animals.ant.antMaxTreeDistance": 500,
    "animals.ant.leafPoints": 1,
    "animals.ant.maxAgeSpanInYears": (2, 3),
}
