"""The wood grouse: what its eggs are worth and what a clicked egg pays. Its price stands with the other
animals' in make_tree_game.py; the eggs' own flight and colours stand with the droppings'."""

VALUES = {
    # The worth of every egg it lays; an egg eater pays a multiple of it.
    "animals.woodGrouse.eggValue": 10,
    # Balance points for an egg laid, before a click's evolutions.
    "animals.woodGrouse.clickPoints": 2,
}
