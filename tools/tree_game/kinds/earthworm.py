"""The earthworm: its colours and how often it may leave a dropping. Its price stands with the other
animals' in make_tree_game.py."""
from values import rgba

VALUES = {
    # Pinkish earth-red while rested (a click then pays), dull grey-brown after a dropping.
    "animals.earthworm.color": rgba(0.80, 0.45, 0.45),
    "animals.earthworm.depletedColor": rgba(0.50, 0.40, 0.36),
    # At least a tenth of a year between two droppings of one worm.
    "animals.earthworm.minFertilizeSpanInYears": 0.1,
}
