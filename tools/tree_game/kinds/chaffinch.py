"""The chaffinch: how fast it flies, how its drawn body tilts, and what a nest and a chick pay. Its price
stands with the other animals' in make_tree_game.py."""

VALUES = {
    # An adult's flight in world units a second: from a nest a chunk away it is home in well under a
    # minute. A chick flies at 1.2 times its own scale of this.
    "animals.chaffinch.speed": 80,
    # The drawn body tilts between these angles (degrees), one swing every 2π seconds of age.
    "animals.chaffinch.rotationSpan": (-10, 10),
    "animals.chaffinch.rotationSpeed": 1,
    # Balance points for a nest built, and for each chick before a click's or the eggs' evolutions.
    "animals.chaffinch.nestPoints": 50,
    "animals.chaffinch.chickPoints": 50,
}
