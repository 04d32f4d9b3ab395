"""The squirrel: its run, its jump and how it is drawn bobbing along. Its price stands with the other
animals' in make_tree_game.py."""

VALUES = {
    # Body length (nose to rump) in world units; kept with the kind, nothing steps by it.
    "animals.squirrel.size": 75,
    # Running speed, world units a second, drawn once per squirrel.
    "animals.squirrel.speedSpan": (86, 94),
    # The drawing squashes and stretches between these heights and tilts between these angles
    # (degrees) as the squirrel bounds along, once per unit of distance run.
    "animals.squirrel.scaleSpan": (0.9, 1.1),
    "animals.squirrel.scaleSpeed": 1,
    "animals.squirrel.rotationSpan": (-10, 10),
    "animals.squirrel.rotationSpeed": 1,
    # A seed taken pays twice what the seed's species pays for one it lets go.
    "animals.squirrel.seedPointsFactor": 2,
    # A squirrel always climbs a seed-bearing tree it runs past.
    "animals.squirrel.climbTreeChance": 1,
    # A leap starts at 100 upward and falls back at 50 a second squared: it rises 100, about a
    # squirrel's length and a bit, and lasts four seconds from branch to branch.
    "animals.squirrel.jumpStartVelocityY": -100,
    "animals.squirrel.gravity": 50,
}
