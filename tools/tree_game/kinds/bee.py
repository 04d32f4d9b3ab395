"""The bee hive and its bees: how often a hive sends a bee, how a bee steers (a damped seek with a wander
noise on top), how long it idles, flies to and sits on a flower, what a visit pays and how fast a hive
is built. Its price stands with the other animals' in make_tree_game.py."""

VALUES = {
    # A finished hive sends a bee every four to six seconds outside winter.
    "animals.bee.spawnIntervalSpan": (4, 6),
    # The seek pulls at 3 units/s² per unit of distance and 4 % of the speed is lost each step: a bee
    # settles on its point within a second or so instead of swinging around it, and the wander noise
    # keeps it darting about 60 units around that point at up to about 100 units a second.
    "animals.bee.velocityScaleFactor": 1,
    "animals.bee.seekFactor": 0.05,
    "animals.bee.noiseFactor": 4,
    "animals.bee.dragFactor": 0.96,
    "animals.bee.noiseSpeed": 1.5,
    # Landing is stiffer and better damped: it comes down onto the blossom within a few seconds.
    "animals.bee.landSeekFactor": 0.3,
    "animals.bee.landDragFactor": 0.95,
    "animals.bee.maxSeekSpeed": 180,
    "animals.bee.nectarDropOffTimeSpan": (12, 20),
    "animals.bee.flyToFlowerTimeSpan": (5, 8),
    "animals.bee.landOnFlowerTimeSpan": (5, 7),
    "animals.bee.nectarPoints": 10,
    "animals.bee.enterHiveDistance": 50,
    # Built in two seconds.
    "animals.bee.hiveBuildSpeed": 0.5,
}
