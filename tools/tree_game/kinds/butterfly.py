"""The butterfly: its fluttering course (a pull towards its goal, a noise push, a drag every step), how
long it rests, flies and sits, its colours and what a visit pays."""
from values import gradient

VALUES = {
    "animals.butterfly.spawnIntervalSpan": (4, 6),
    "animals.butterfly.velocityScaleFactor": 1,
    # A soft pull and a little drag: it swings up to about 150 around its resting point at a lazy
    # 70 units a second, never settling.
    "animals.butterfly.seekFactor": 0.05,
    "animals.butterfly.noiseFactor": 8,
    "animals.butterfly.verticalDamping": 0.3,
    "animals.butterfly.dragFactor": 0.96,
    "animals.butterfly.noiseSpeed": 1,
    # Landing is firmer: it comes to rest on the flower within two seconds.
    "animals.butterfly.landSeekFactor": 0.3,
    "animals.butterfly.landDragFactor": 0.95,
    "animals.butterfly.maxSeekSpeed": 180,
    "animals.butterfly.idleTimeSpan": (10, 16),
    "animals.butterfly.flyToFlowerTimeSpan": (4, 7),
    "animals.butterfly.landOnFlowerTimeSpan": (5, 7),
    # Each butterfly takes its own point of this: orange, red, cream, sky and deep blue wings (no yellow:
    # that is the bumblebee's and the daisy's).
    "animals.butterfly.color": gradient((0.95, 0.50, 0.10), (0.85, 0.20, 0.15), (0.97, 0.95, 0.85),
                                        (0.45, 0.70, 0.98), (0.20, 0.30, 0.85)),
    "animals.butterfly.bgColor": gradient((0.99, 0.93, 0.80), (0.90, 0.95, 1.00)),
    # Ten points at a plain flower, a hundred at a water lily (multiplier 10).
    "animals.butterfly.nectarPoints": 10,
}
