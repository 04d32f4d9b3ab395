"""The bumblebee: what a flower visit pays before the flower's own multiplier. Its drift and its look
(the mesh) are fixed in code."""

VALUES = {
    # Four points at a plain flower, twenty at a daisy (multiplier 5): the bee pays for itself within a
    # summer's afternoon over a meadow.
    "animals.bumblebee.nectarPoints": 4,
}
