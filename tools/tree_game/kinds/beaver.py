"""The beaver: its size and pace, what a felling pays beyond the tree's own worth, and the colours of
the chips its lodges are heaped from. Its price stands with the other animals' in make_tree_game.py."""
from values import gradient

VALUES = {
    # The mesh's scale: a low, broad rodent, smaller than a badger.
    "animals.beaver.sizeRange": (0.28, 0.32),
    # World units a second on land; it swims half as fast again.
    "animals.beaver.speedRange": (110, 135),
    # Read and kept.
    "animals.beaver.chewingPoints": 100,
    # Added to every felling, whatever is left of the stem.
    "animals.beaver.extraTreePoints": 200,
    # Tints over the felled species' bark: freshly gnawed pale wood to weathered, darker sticks.
    "animals.beaver.lodgeColor": gradient((1.0, 0.93, 0.80), (0.62, 0.52, 0.40)),
}
