"""The water louse: the colour it is drawn in. Its price of 4 is fixed in code and not read."""
from values import rgba

VALUES = {
    # A grey-brown crustacean, pale enough to show on a dark pond bed.
    "animals.waterLouse.color": rgba(0.62, 0.56, 0.45),
}
