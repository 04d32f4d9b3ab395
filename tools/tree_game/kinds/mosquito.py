"""The mosquito: what a bite pays. Its drift and its look are fixed in code."""

VALUES = {
    # A bite pays as much as the insect costs, so a mosquito that finds a deer pays for itself quickly.
    "animals.mosquito.bitePoints": 5,
}
