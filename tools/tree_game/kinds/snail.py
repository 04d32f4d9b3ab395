"""The snail: what its meals and its curl are worth. Its price stands with the other animals' in
make_tree_game.py."""

VALUES = {
    # A frog whose tongue meets a snail busy eating or curled in its shell is paid this instead.
    "animals.snail.blockPoints": 30,
    # Each mouthful of tall grass or rotting trunk, every five to six seconds while food is at hand.
    "animals.snail.eatPoints": 10,
}
