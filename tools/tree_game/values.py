"""The value shapes of the parameter document, shared by the generator and the kind files."""


class rgba(tuple):
    def __new__(cls, r, g, b, a=1.0):
        return super().__new__(cls, (r, g, b, a))


class gradient(tuple):
    """Colour stops spread evenly from 0 to 1."""

    def __new__(cls, *colors):
        return super().__new__(cls, tuple(rgba(*c) for c in colors))
