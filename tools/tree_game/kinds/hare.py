"""The hare: its meals of tall grass and its click jump. Its price stands with the other animals' in
make_tree_game.py."""

VALUES = {
    # Read and kept; the habitat's requirements decide how many hares a forest holds.
    "animals.hare.leafsPerHare": 15,
    "animals.hare.maxHareCount": 4,
    "animals.hare.idleTimeSpan": (2, 3),
    # A meal lasts two or three seconds and pays this much.
    "animals.hare.eatTimeSpan": (2, 3),
    "animals.hare.chewingPoints": 10,
    "animals.hare.eatChance": 0.5,
    # A click throws the hare up at 400 per second; it lands a second later, 100 higher at the top.
    "animals.hare.jumpStartVelocityY": -400,
    "animals.hare.gravity": 800,
}
