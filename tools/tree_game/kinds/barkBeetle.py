"""The bark beetles and their swarm: how the beetles look and fly, and when a swarm may start."""
from values import gradient

VALUES = {
    # Dark brown to almost black, with a few reddish ones: they show as a dark cloud on a grey trunk.
    "animals.barkBeetle.color": gradient((0.36, 0.22, 0.12), (0.22, 0.13, 0.08), (0.12, 0.08, 0.06)),
    "animals.barkBeetle.offsetSpread": 500,
    "animals.barkBeetle.sizeSpan": (5, 8),
    "animals.barkBeetle.speedSpan": (100, 150),
    "animals.barkBeetle.swarm.beetleCount": 400,
    # Only a tree already weakened to 70 % may be attacked; a full swarm then kills it.
    "animals.barkBeetle.swarm.treeMaxHealth": 0.7,
}
