#!/usr/bin/env python3
"""Writes assets/tree_game.json, the game's parameter document, from the values below.

The document is a node graph whose last node ("Output") holds every tunable as one parameter. Edit the
values here, run `python3 tools/tree_game/make_tree_game.py`, and commit both this file and the asset.
assets/README.md explains the values that are not obvious.

Value shapes: a number is a Float, a 2-tuple a Float2, rgba(...) a Color4 and gradient(...) a Color4
whose colour stops form a gradient (the game reads first and last stop of season gradients).
"""
import glob
import importlib.util
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
from values import gradient, rgba  # noqa: E402

ASSET = os.path.join(HERE, "..", "..", "assets", "tree_game.json")


# ---------------------------------------------------------------------------------------------------
# General values: the world, the seasons, weather and interface colours.
# ---------------------------------------------------------------------------------------------------
GAME = {
    "game.colors.ground.winterFill": rgba(0.29, 0.25, 0.22),
    "game.colors.ground.winterEdge": rgba(0.93, 0.95, 0.98),
    "game.colors.ground.springFill": rgba(0.34, 0.25, 0.17),
    "game.colors.ground.springEdge": rgba(0.45, 0.64, 0.22),
    "game.colors.ground.summerFill": rgba(0.32, 0.23, 0.15),
    "game.colors.ground.summerEdge": rgba(0.31, 0.53, 0.17),
    "game.colors.ground.fallFill": rgba(0.31, 0.22, 0.14),
    "game.colors.ground.fallEdge": rgba(0.55, 0.47, 0.21),
    "game.colors.ground.preview": rgba(0.36, 0.26, 0.17),
    "game.colors.ground.steepEdge": rgba(0.47, 0.44, 0.40),
    "game.colors.ground.steepFill": rgba(0.40, 0.37, 0.34),
    "game.colors.link.standard": rgba(0.45, 0.76, 1.0),
    "game.colors.link.hovered": rgba(0.68, 0.88, 1.0),
    "game.colors.link.active": rgba(1.0, 0.85, 0.40),
    "game.colors.grass.winter": gradient((0.56, 0.55, 0.44, 0.35), (0.66, 0.63, 0.50, 0.25)),
    "game.colors.grass.spring": gradient((0.38, 0.64, 0.20), (0.56, 0.76, 0.28)),
    "game.colors.grass.summer": gradient((0.24, 0.49, 0.14), (0.42, 0.62, 0.20)),
    "game.colors.grass.earlyFall": gradient((0.44, 0.54, 0.20), (0.63, 0.58, 0.26)),
    "game.colors.grass.lateFall": gradient((0.60, 0.51, 0.28), (0.71, 0.61, 0.36)),
    "game.colors.sky": rgba(0.62, 0.80, 0.93),
    "game.colors.rain": gradient((0.70, 0.78, 0.90, 0.45), (0.86, 0.91, 0.98, 0.70)),
    "game.colors.water": rgba(0.20, 0.42, 0.62, 0.75),
    "game.colors.nearMountains": rgba(0.49, 0.57, 0.67),
    "game.colors.farMountains": rgba(0.65, 0.73, 0.83),
    "game.colors.nearTrees.winter": rgba(0.43, 0.48, 0.51),
    "game.colors.nearTrees.spring": rgba(0.37, 0.53, 0.37),
    "game.colors.nearTrees.summer": rgba(0.28, 0.45, 0.30),
    "game.colors.nearTrees.fall": rgba(0.53, 0.45, 0.30),
    "game.colors.farTrees.winter": rgba(0.56, 0.62, 0.67),
    "game.colors.farTrees.spring": rgba(0.51, 0.65, 0.56),
    "game.colors.farTrees.summer": rgba(0.46, 0.61, 0.53),
    "game.colors.farTrees.fall": rgba(0.64, 0.60, 0.49),
    "game.storm.color": rgba(0.10, 0.11, 0.22, 0.40),
    "game.storm.glowiness": 0.4,
    "game.storm.durationSpan": (30, 45),
    "game.storm.info.cost": 2000,
    "game.groundEdgeWidth": 6,
    "game.maxIntersectionCount": 4,
    "game.sunDirection": (0.2, -0.98),
    "game.standardWind.noiseFrequency": 0.002,
    "game.standardWind.noiseIntensity": (12, 4),
    "game.standardWind.noiseSpeed": 0.6,
    "game.stormWind.noiseFrequency": 0.003,
    "game.stormWind.noiseIntensity": (60, 20),
    "game.stormWind.noiseSpeed": 2.5,
    "game.yearDuration": 300,
    "game.chunkWidth": 800,
    "game.chunkCost": 1000,
    "game.initialBalancePoints": 900,
    "game.newSeedTreeIndex": 0,
    "game.colors.lockedChunk": rgba(0.05, 0.08, 0.10, 0.35),
    "game.colors.lockedChunkFar": rgba(0.05, 0.08, 0.10, 0.55),
    "game.colors.lockedChunkDash": rgba(1.0, 1.0, 1.0, 0.6),
    "game.minHabitatWidth": 600,
    "game.water.radiusSpan": (50, 150),
    "game.water.depthSpan": (50, 800),
    "game.water.alphaSpan": (0.1, 0.8),
    "game.water.startAmountSpan": (0.4, 1),
    "game.water.color": rgba(0.24, 0.45, 0.64),
    "game.water.leafsPerUnit": 0.1,
    "game.water.countPerPatch": 4,
    "game.water.fillSpeed": 0.1,
    "game.stone.radiusRange": (80, 100),
    "game.stone.scaleRange": (0.5, 1.0),
    "game.stone.color": gradient((0.45, 0.44, 0.42), (0.58, 0.56, 0.52), (0.66, 0.61, 0.54)),
    "game.groundwater.radiusRange": (80, 100),
    "game.groundwater.scaleRange": (0.5, 1.0),
    "game.groundwater.color": gradient((0.18, 0.36, 0.55, 0.65), (0.26, 0.46, 0.66, 0.75)),
}

SOIL = {
    "soil.brushSize": 30,
    "soil.nutrientPoor.color": rgba(0.74, 0.64, 0.44),
    "soil.nutrientNormal.color": rgba(0.47, 0.34, 0.21),
    "soil.nutrientRich.color": rgba(0.31, 0.21, 0.13),
    "soil.veryNutrientRich.color": rgba(0.19, 0.13, 0.09),
    "soil.nutrientPoor.info.cost": 5,
    "soil.nutrientNormal.info.cost": 10,
    "soil.nutrientRich.info.cost": 20,
    "soil.veryNutrientRich.info.cost": 40,
}

TOOLS = {
    "tools.moveEntity.info.cost": 100,
    "tools.cutBranch.info.cost": 50,
    "tools.createBranch.info.cost": 50,
}

# Fire: an orange glow 70 above the burning point, sparks that rise, turn red and fade, and a jump to
# a neighbour every second or so. The bolt that comes with the player's fire: a pale blue, jagged
# line from the sky that fades over a second and a half, with a cold flash over the view.
FIRE = {
    "tools.fire.spreadIntervalRange": (1.0, 1.5),
    "tools.fire.birthRate": 60,
    "tools.fire.velocityRange": (40, 95),
    "tools.fire.angleRange": (-110, -70),
    "tools.fire.sizeRange": (6, 12),
    "tools.fire.startColor": gradient((1.0, 0.86, 0.35), (1.0, 0.58, 0.14), (0.95, 0.32, 0.06)),
    "tools.fire.colorOverTime": gradient((1.0, 1.0, 1.0, 1.0), (1.0, 0.78, 0.6, 0.85),
                                         (0.7, 0.35, 0.25, 0.0)),
    "tools.fire.lifetimeRange": (0.8, 1.3),
    "tools.fire.bgRadius": 120,
    "tools.fire.particleGlowiness": 0.4,
    "tools.fire.bgGlowiness": 0.4,
    "tools.fire.bgColor": rgba(1.0, 0.52, 0.16, 0.8),
    "tools.fire.rotationSpeedSpan": (-3, 3),
    "tools.fire.sizeSpeedRange": (3, 9),
    "tools.fire.spreadDistanceRange": (90, 200),
    "tools.fire.minDistance": 90,
    "tools.lightning.colorOverTime": gradient((1.0, 1.0, 1.0, 1.0), (0.86, 0.9, 1.0, 0.7),
                                              (0.7, 0.78, 1.0, 0.0)),
    "tools.lightning.lifetime": 1.5,
    "tools.lightning.glowiness": 0.5,
    "tools.lightning.bgGlowiness": 0.4,
    "tools.lightning.bgColorOverTime": gradient((0.5, 0.55, 0.72, 0.22), (0.18, 0.2, 0.3, 0.06),
                                                (0.0, 0.0, 0.0, 0.0)),
    "tools.lightning.segmentCount": 300,
    "tools.lightning.displacementRampWidth": 0.1,
    "tools.lightning.glowColor": rgba(0.62, 0.72, 1.0),
    "tools.lightning.glowRadius": 30,
    "tools.lightning.glowGlowiness": 0.5,
    "tools.lightning.glowSpacing": 3,
    "tools.lightning.noiseFrequency": 6,
    "tools.lightning.noiseAmplitude": 120,
    "tools.lightning.noiseLacunarity": 2.2,
    "tools.lightning.noisePersistence": 0.55,
    "tools.lightning.noiseOctaves": 5,
}

# ---------------------------------------------------------------------------------------------------
# Animals: prices now; each kind's own tunables join here when the kind is built.
# ---------------------------------------------------------------------------------------------------
ANIMALS = {
    "animals.pooBall.gravity": 500,
    "animals.pooBall.maxAge": 30,
    "animals.pooBall.dampingAmount": 0.05,
    "animals.egg.gravity": 500,
    "animals.egg.maxAge": 30,
    "animals.egg.sizeRange": (15, 20),
    "animals.egg.rotationSpeedRange": (5, 60),
    "animals.egg.color": gradient((0.93, 0.89, 0.78), (0.78, 0.72, 0.56)),
}
ANIMAL_PRICES = {
    "earthworm": 10, "bee": 500, "butterfly": 500, "hare": 500, "ant": 500, "bear": 500, "deer": 500,
    "woodGrouse": 400, "squirrel": 500, "moose": 500, "chaffinch": 500, "vole": 200, "fox": 1000,
    "lynx": 1000, "wolf": 1000, "owl": 4000, "mosquito": 5, "spider": 50, "housefly": 5, "bumblebee": 100,
    "swift": 5, "woodpecker": 120, "beaver": 1000, "badger": 500, "marten": 150, "hedgehog": 500,
    "wildBoar": 1000, "frog": 100, "swan": 500, "salamander": 300, "dragonfly": 100, "snail": 100,
    "wolverine": 1000, "eagle": 1000, "snake": 100, "reindeer": 500, "barkBeetle": 5,
    "barkBeetle.swarm": 1000, "seagull": 300, "stickleback": 20, "perch": 100, "pike": 500, "catfish": 1000,
}
for name, price in ANIMAL_PRICES.items():
    ANIMALS[f"animals.{name}.info.cost"] = price


def load_kind_files():
    """Each animal kind keeps its tunables in a file of its own, kinds/<kind>.py, holding a dict VALUES
    (so kinds built side by side never edit the same lines). They follow the prices, in file order."""
    values = {}
    for path in sorted(glob.glob(os.path.join(HERE, "kinds", "*.py"))):
        spec = importlib.util.spec_from_file_location("kind_" + os.path.basename(path)[:-3], path)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        for name, value in module.VALUES.items():
            if name in values or name in ANIMALS:
                sys.exit(f"{path}: {name} is given twice")
            values[name] = value
    return values


ANIMALS.update(load_kind_files())

# ---------------------------------------------------------------------------------------------------
# Small plants.
# ---------------------------------------------------------------------------------------------------
PLANTS = {
    "plants.tallGrass.lengthSpan": (60, 90),
    "plants.tallGrass.info.cost": 10,
    "plants.tallGrass.spawnCount": 10,
    "plants.tallGrass.spawnWidth": 30,
    "plants.tallGrass.spawnUniformity": 0.5,
    "plants.tallGrass.sizePerSecondSpan": (15, 30),
    "plants.tallGrass.deadColor": gradient((0.62, 0.55, 0.38), (0.75, 0.67, 0.47)),
    "plants.poppy.lengthSpan": (90, 120),
    "plants.poppy.info.cost": 50,
    "plants.poppy.color": gradient((0.84, 0.10, 0.08), (0.96, 0.27, 0.12)),
    "plants.poppy.sizePerSecondSpan": (15, 30),
    "plants.poppy.deadColor": gradient((0.44, 0.35, 0.24), (0.56, 0.45, 0.30)),
    "plants.poppy.noiseFactor": 4,
    "plants.poppy.butterflyChance": 0.5,
    "plants.poppy.stemColors.winter": gradient((0.46, 0.42, 0.30), (0.54, 0.49, 0.35)),
    "plants.poppy.stemColors.spring": gradient((0.40, 0.62, 0.25), (0.50, 0.70, 0.30)),
    "plants.poppy.stemColors.summer": gradient((0.33, 0.55, 0.22), (0.43, 0.63, 0.27)),
    "plants.poppy.stemColors.earlyFall": gradient((0.45, 0.52, 0.24), (0.55, 0.56, 0.28)),
    "plants.poppy.stemColors.lateFall": gradient((0.50, 0.44, 0.27), (0.58, 0.50, 0.32)),
    # Cranesbill: violet petals, a reddish-green stalk and mid-green rounded leaves.
    "plants.cranesbill.flowerColor": rgba(0.62, 0.42, 0.86, 1.0),
    "plants.cranesbill.stemColor": rgba(0.42, 0.52, 0.26, 1.0),
    "plants.cranesbill.leafColor": rgba(0.30, 0.54, 0.22, 1.0),
    "plants.cranesbill.info.cost": 500,
    "plants.moss.info.cost": 1,
    "plants.lichen.info.cost": 200,
    "plants.bracketFungi.info.cost": 200,
    # Bracket fungi: a shelf of tan to rust-brown with a cream underside and a dark growth band;
    # they rot the wood for a few points every year and spread a short way along dead wood.
    "plants.bracketFungi.decomposePoints": 3,
    "plants.bracketFungi.decomposeIntervalSpanInYears": (0.7, 1.3),
    "plants.bracketFungi.color": gradient((0.62, 0.45, 0.27), (0.52, 0.30, 0.16), (0.74, 0.60, 0.42)),
    "plants.bracketFungi.bottomColor": gradient((0.93, 0.88, 0.76), (0.85, 0.78, 0.62)),
    "plants.bracketFungi.stripeColor": rgba(0.30, 0.19, 0.11, 0.85),
    "plants.bracketFungi.minDistance": 18,
    "plants.bracketFungi.spreadDistanceRange": (20, 90),
    "plants.bracketFungi.maxLengthRange": (28, 52),
    "plants.orchid.info.cost": 400,
    "plants.daisy.info.cost": 150,
    "plants.bellflower.info.cost": 150,
    # Meadow flowers: stems and leaves in spring greens, blossoms in their own colours.
    "plants.dandelion.color": gradient((0.36, 0.58, 0.22), (0.48, 0.68, 0.28)),
    "plants.dandelion.leafColor": gradient((0.22, 0.48, 0.16), (0.36, 0.60, 0.22)),
    "plants.dandelion.flowerColor": gradient((0.98, 0.78, 0.08), (1.00, 0.90, 0.22)),
    "plants.dandelion.seedColor": gradient((0.88, 0.88, 0.84), (1.00, 1.00, 0.98)),
    "plants.lily.color": gradient((0.30, 0.52, 0.20), (0.40, 0.62, 0.26)),
    "plants.lily.leafColor": gradient((0.18, 0.44, 0.18), (0.30, 0.56, 0.24)),
    "plants.lily.winterColor": gradient((0.48, 0.42, 0.30), (0.56, 0.50, 0.36)),
    "plants.lily.flowerColor": gradient((0.94, 0.94, 0.90), (1.00, 1.00, 0.98)),
    "plants.orchid.color": gradient((0.34, 0.54, 0.24), (0.44, 0.62, 0.30)),
    "plants.orchid.leafColor": gradient((0.20, 0.46, 0.22), (0.32, 0.56, 0.28)),
    "plants.orchid.winterColor": gradient((0.50, 0.42, 0.32), (0.58, 0.50, 0.38)),
    "plants.orchid.flowerColor": gradient((0.70, 0.32, 0.72), (0.88, 0.50, 0.84)),
    "plants.daisy.stemColor": gradient((0.32, 0.56, 0.22), (0.42, 0.66, 0.28)),
    "plants.daisy.leafColor": gradient((0.24, 0.50, 0.18), (0.34, 0.60, 0.24)),
    "plants.daisy.flowerColor": gradient((0.96, 0.76, 0.10), (1.00, 0.86, 0.24)),
    "plants.daisy.flowerLeafColor": gradient((0.94, 0.94, 0.92), (1.00, 1.00, 1.00)),
    "plants.bellflower.color": gradient((0.32, 0.54, 0.24), (0.42, 0.64, 0.30)),
    "plants.bellflower.leafColor": gradient((0.24, 0.50, 0.20), (0.34, 0.60, 0.26)),
    "plants.bellflower.winterColor": gradient((0.48, 0.42, 0.32), (0.56, 0.50, 0.38)),
    "plants.bellflower.flowerColor": gradient((0.36, 0.40, 0.86), (0.56, 0.46, 0.92)),
    # Heath and bog: heather with a woody stem, dark needle leaves and pink-lilac bells; the sundew
    # red with glistening pale droplets; moss in fresh greens that go olive in winter; lichen pale
    # grey-green, spreading a short way between branches.
    "plants.heather.color": gradient((0.40, 0.28, 0.22), (0.50, 0.36, 0.26)),
    "plants.heather.leafColor": gradient((0.20, 0.36, 0.18), (0.30, 0.46, 0.22)),
    "plants.heather.flowerColor": gradient((0.78, 0.42, 0.70), (0.90, 0.58, 0.82)),
    "plants.sundew.color": gradient((0.62, 0.22, 0.18), (0.80, 0.34, 0.24)),
    "plants.sundew.flowerColor": gradient((0.96, 0.86, 0.90), (1.00, 0.96, 0.98)),
    "plants.sundew.extraHuntingPoints": 100,
    "plants.moss.color": gradient((0.30, 0.50, 0.16), (0.42, 0.62, 0.22), (0.36, 0.56, 0.20)),
    "plants.moss.winterColor": gradient((0.34, 0.40, 0.22), (0.42, 0.46, 0.26)),
    "plants.lichen.color": gradient((0.70, 0.76, 0.62), (0.82, 0.86, 0.74)),
    "plants.lichen.winterColor": gradient((0.66, 0.70, 0.60), (0.76, 0.80, 0.70)),
    "plants.lichen.minDistance": 12,
    "plants.lichen.spreadDistanceRange": (20, 80),
    "plants.lichen.maxLengthRange": (50, 80),
    # Water plants: summer greens that turn olive to straw in winter; the reed dries palest.
    "plants.greenAlgae.color": gradient((0.30, 0.56, 0.22), (0.42, 0.68, 0.28)),
    "plants.greenAlgae.winterColor": gradient((0.30, 0.40, 0.22), (0.38, 0.46, 0.26)),
    "plants.pondWeed.color": gradient((0.20, 0.46, 0.24), (0.30, 0.56, 0.30)),
    "plants.pondWeed.winterColor": gradient((0.32, 0.38, 0.22), (0.40, 0.44, 0.26)),
    "plants.reed.color": gradient((0.44, 0.56, 0.26), (0.54, 0.64, 0.30)),
    "plants.reed.winterColor": gradient((0.66, 0.56, 0.38), (0.74, 0.64, 0.44)),
    "plants.waterLily.color": gradient((0.18, 0.48, 0.22), (0.28, 0.58, 0.28)),
    "plants.waterLily.winterColor": gradient((0.36, 0.40, 0.24), (0.44, 0.46, 0.28)),
    # Fungi: chanterelles are egg-yolk yellow to apricot; mycelium threads that lead to water shimmer
    # between pale blue-white and warm gold.
    "plants.chanterelle.color": gradient((0.93, 0.62, 0.16), (0.97, 0.72, 0.24), (0.99, 0.80, 0.36)),
    "plants.mycelium.connectedColor": gradient((0.72, 0.93, 1.0, 0.85), (1.0, 0.92, 0.55, 0.95),
                                               (0.72, 0.93, 1.0, 0.85)),
}

BERRY_BUSHES = {
    "blueberry": {
        "lengthSpan": (90, 120), "lengthPerSecondSpan": (15, 30), "lengthPerSegment": 20,
        "segmentAngleSpan": (10, 30), "leafAngleSpan": (40, 60), "leafStemAngleSpan": (40, 60),
        "berryAngleSpan": (40, 60), "leafSizeSpan": (10, 15), "berrySizeSpan": (7, 10),
        "leafSizePerSecond": 2, "berrySizePerSecond": 2, "stemWidthToLength": 0.1,
        "leafStemLengthSpan": (2, 12), "berryColor": rgba(0.22, 0.26, 0.56),
        "spreadDistanceSpan": (15, 30), "minPlantDistance": 7,
        "stemColors.winter": gradient((0.42, 0.28, 0.22), (0.50, 0.33, 0.25)),
        "stemColors.spring": gradient((0.38, 0.60, 0.26), (0.48, 0.68, 0.30)),
        "stemColors.summer": gradient((0.27, 0.50, 0.22), (0.36, 0.58, 0.26)),
        "stemColors.earlyFall": gradient((0.60, 0.30, 0.22), (0.70, 0.42, 0.22)),
        "stemColors.lateFall": gradient((0.62, 0.18, 0.16), (0.72, 0.26, 0.18)),
    },
    "lingonberry": {
        "lengthSpan": (40, 70), "lengthPerSecondSpan": (10, 20), "lengthPerSegment": 14,
        "segmentAngleSpan": (5, 20), "leafAngleSpan": (35, 55), "leafStemAngleSpan": (35, 55),
        "berryAngleSpan": (30, 50), "leafSizeSpan": (7, 10), "berrySizeSpan": (5, 8),
        "leafSizePerSecond": 1.5, "berrySizePerSecond": 1.5, "stemWidthToLength": 0.1,
        "leafStemLengthSpan": (1, 6), "berryColor": rgba(0.82, 0.08, 0.10),
        "spreadDistanceSpan": (10, 20), "minPlantDistance": 5,
        "stemColors.winter": gradient((0.20, 0.34, 0.18), (0.26, 0.40, 0.22)),
        "stemColors.spring": gradient((0.28, 0.50, 0.24), (0.36, 0.58, 0.28)),
        "stemColors.summer": gradient((0.20, 0.42, 0.18), (0.28, 0.50, 0.22)),
        "stemColors.earlyFall": gradient((0.22, 0.40, 0.18), (0.32, 0.44, 0.20)),
        "stemColors.lateFall": gradient((0.24, 0.36, 0.18), (0.36, 0.38, 0.20)),
    },
}
for bush, values in BERRY_BUSHES.items():
    for key, value in values.items():
        PLANTS[f"plants.{bush}.{key}"] = value

# ---------------------------------------------------------------------------------------------------
# Trees. Every species starts from TREE_BASE and overrides what makes it itself. Lengths are world
# units (100 units are about a metre), times are world time units, ages years.
# ---------------------------------------------------------------------------------------------------
TREE_BASE = {
    "leaf.spacing": 10,
    "leaf.maxSize": 16,
    "leaf.growthSpeed": 1,
    "leaf.maxBranchWidth": 7,
    "leaf.darkenAmount": 0.45,
    "leaf.deadTreeAgeSpan": (0.3, 1.0),
    "leaf.shapeIndex": 0,
    "leaf.angleSpan": (30, 60),
    "leaf.maxIntersectionCount": 4,
    "leaf.winterDropChance": 1,
    "maxEnergy": 100,
    "branch.growthSpeed": 9,
    "branch.widthToLength": 0.03,
    "branch.stemWidthToLength": 0.022,
    "branch.smoothness": 0.2,
    "branch.darkenAmount": 0.5,
    "branch.maxLength": 1500,
    "branch.childMinAngle": 30,
    "branch.childMaxAngle": 55,
    "branch.childMinAngleDepth0": -1,
    "branch.childMaxAngleDepth0": -1,
    "branch.childMinAngleDepth1": -1,
    "branch.childMaxAngleDepth1": -1,
    "branch.childMinAngleDepth2": -1,
    "branch.childMaxAngleDepth2": -1,
    "branch.childFlipChance": 0.5,
    "branch.maxSegmentLength": 40,
    "branch.childSpacingSpan": (50, 100),
    "branch.maxParentLengthRatio": 0.6,
    "branch.maxLengthHeightBias": 0.6,
    "branch.maxSegmentRotation": 0.14,
    "branch.maxStemSegmentRotation": 0.07,
    "seed.minLeafs": 80,
    "seed.maxEnergy": 3000,
    "seed.windFactor": 25,
    "seed.gravity": 40,
    "seed.maxLength": 12,
    "seed.widthToLength": 0.4,
    "seed.releaseCount": (3, 6),
    "seed.sizeWhenFlying": (4, 6),
    "seed.squirrelWaitTime": 0.2,
    "seed.buildChance": 0.003,
    "seed.shapeIndex": 0,
    "maxShadowDistance": 1500,
    "startEnergy": 50,
    "squirrelChance": 0.2,
    "birdChance": 0.4,
    "deerChance": 0.3,
    "bearChance": 0.5,
    "beeHiveChance": 0.6,
    "lengthPerLeaf": 13,
    "lengthFromSeed": 150,
    "lengthForLowBranchTrim": 700,
    "lowBranchFraction": 0.3,
    "waterDraw": 0.01,
    "connection.maxLeafs": 100,
    "connection.maxWater": 100,
}


def leaf_colors(spring, summer, early_fall, late_fall, winter):
    """Five season gradients, each from one leaf colour to another (colorMixFactor picks between)."""
    return {
        "leaf.colors.winter": gradient(*winter),
        "leaf.colors.spring": gradient(*spring),
        "leaf.colors.summer": gradient(*summer),
        "leaf.colors.earlyFall": gradient(*early_fall),
        "leaf.colors.lateFall": gradient(*late_fall),
    }


def seed_look(color, flying):
    return {"seed.color": rgba(*color), "seed.colorWhenFlying": gradient(*flying)}


EVERGREEN = {"leaf.winterDropChance": 0, "leaf.shapeIndex": 2}

SPECIES = {
    # Fast, light-hungry pioneer: grows quickly, seeds far on the wind, dies young. White bark.
    "birch": {
        **leaf_colors(spring=[(0.55, 0.78, 0.30), (0.66, 0.84, 0.36)],
                      summer=[(0.36, 0.60, 0.20), (0.48, 0.68, 0.24)],
                      early_fall=[(0.72, 0.74, 0.24), (0.86, 0.78, 0.26)],
                      late_fall=[(0.95, 0.78, 0.20), (0.98, 0.88, 0.36)],
                      winter=[(0.62, 0.48, 0.26), (0.70, 0.56, 0.30)]),
        "leaf.spacing": 9, "leaf.maxSize": 18, "leaf.darkenAmount": 0.4,
        "info.cost": 100,
        "branch.growthSpeed": 14, "branch.color": rgba(0.91, 0.89, 0.85), "branch.targetColor": rgba(0.80, 0.72, 0.64),
        "branch.widthToLength": 0.025, "branch.stemWidthToLength": 0.02, "branch.smoothness": 0.25,
        "branch.darkenAmount": 0.35, "branch.maxLength": 1500,
        "branch.childMinAngle": 25, "branch.childMaxAngle": 45, "branch.childSpacingSpan": (40, 90),
        "branch.maxSegmentRotation": 0.12, "branch.maxStemSegmentRotation": 0.05,
        "seed.minLeafs": 60, "seed.maxEnergy": 2000, "seed.windFactor": 40, "seed.gravity": 20,
        "seed.maxLength": 14, "seed.widthToLength": 0.3, "seed.releaseCount": (6, 10),
        "seed.sizeWhenFlying": (3, 5), "seed.buildChance": 0.004, "seed.releasePoints": 50,
        **seed_look((0.56, 0.43, 0.28), [(0.66, 0.56, 0.40), (0.80, 0.72, 0.56)]),
        "ageSpan": (12, 20), "rootColor": rgba(0.66, 0.54, 0.42), "lengthPerLeaf": 12,
        "lowBranchFraction": 0.35, "deerChance": 0.3,
    },
    # Broad, rich-soil tree with toothed, lobed leaves that turn red; winged seed pairs.
    "maple": {
        **leaf_colors(spring=[(0.52, 0.74, 0.28), (0.62, 0.80, 0.32)],
                      summer=[(0.28, 0.52, 0.18), (0.38, 0.60, 0.22)],
                      early_fall=[(0.90, 0.58, 0.16), (0.94, 0.72, 0.20)],
                      late_fall=[(0.86, 0.20, 0.10), (0.96, 0.40, 0.12)],
                      winter=[(0.55, 0.30, 0.18), (0.62, 0.38, 0.22)]),
        "leaf.maxSize": 26, "leaf.shapeIndex": 1, "leaf.spacing": 11,
        "info.cost": 300,
        "branch.growthSpeed": 9, "branch.color": rgba(0.42, 0.37, 0.31), "branch.targetColor": rgba(0.50, 0.44, 0.36),
        "branch.maxLength": 1700, "branch.childMinAngle": 30, "branch.childMaxAngle": 55,
        "branch.maxParentLengthRatio": 0.65, "branch.maxLengthHeightBias": 0.65,
        "seed.windFactor": 25, "seed.gravity": 40, "seed.maxLength": 12, "seed.widthToLength": 1.2,
        "seed.releaseCount": (2, 2), "seed.sizeWhenFlying": (6, 9), "seed.shapeIndex": 1,
        "seed.buildChance": 0.002, "seed.releasePoints": 150,
        **seed_look((0.72, 0.68, 0.42), [(0.74, 0.66, 0.42), (0.82, 0.76, 0.52)]),
        "lengthPerLeaf": 14, "ageSpan": (40, 70), "rootColor": rgba(0.60, 0.48, 0.36), "squirrelChance": 0.3, "beeHiveChance": 0.8,
    },
    # Shade-tolerant giant of rich soil: grows under other trees, slowly, for a long time.
    "beech": {
        **leaf_colors(spring=[(0.58, 0.80, 0.34), (0.68, 0.86, 0.40)],
                      summer=[(0.26, 0.48, 0.18), (0.34, 0.56, 0.22)],
                      early_fall=[(0.80, 0.56, 0.20), (0.86, 0.64, 0.26)],
                      late_fall=[(0.70, 0.38, 0.16), (0.78, 0.46, 0.20)],
                      winter=[(0.62, 0.42, 0.24), (0.70, 0.50, 0.30)]),
        "leaf.maxSize": 20, "leaf.maxIntersectionCount": 6, "leaf.darkenAmount": 0.35,
        "info.cost": 800,
        "branch.growthSpeed": 7, "branch.color": rgba(0.59, 0.59, 0.57), "branch.targetColor": rgba(0.52, 0.50, 0.46),
        "branch.maxLength": 2000, "branch.stemWidthToLength": 0.026, "branch.childMinAngle": 40,
        "branch.childMaxAngle": 70, "branch.childSpacingSpan": (60, 110),
        "branch.maxParentLengthRatio": 0.7, "branch.maxLengthHeightBias": 0.7,
        "seed.minLeafs": 150, "seed.maxEnergy": 5000, "seed.windFactor": 3, "seed.gravity": 350,
        "seed.maxLength": 8, "seed.widthToLength": 0.6, "seed.releaseCount": (1, 2),
        "seed.sizeWhenFlying": (5, 7), "seed.buildChance": 0.0015, "seed.releasePoints": 500,
        **seed_look((0.50, 0.35, 0.20), [(0.52, 0.36, 0.22), (0.60, 0.44, 0.28)]),
        "ageSpan": (80, 130), "rootColor": rgba(0.58, 0.47, 0.36), "squirrelChance": 0.6,
        "lengthPerLeaf": 13, "beeHiveChance": 1, "lengthForLowBranchTrim": 800,
    },
    # Dark, narrow and pointed: short horizontal branches, needles all year.
    "spruce": {
        **leaf_colors(spring=[(0.22, 0.44, 0.26), (0.36, 0.58, 0.30)],
                      summer=[(0.14, 0.34, 0.22), (0.20, 0.42, 0.26)],
                      early_fall=[(0.14, 0.33, 0.22), (0.20, 0.40, 0.25)],
                      late_fall=[(0.13, 0.31, 0.21), (0.19, 0.38, 0.24)],
                      winter=[(0.12, 0.28, 0.22), (0.18, 0.34, 0.26)]),
        **EVERGREEN, "leaf.spacing": 5, "leaf.maxSize": 18, "leaf.angleSpan": (50, 90),
        "leaf.maxBranchWidth": 12, "leaf.darkenAmount": 0.5,
        "info.cost": 200,
        "branch.growthSpeed": 9, "branch.color": rgba(0.37, 0.28, 0.23), "branch.targetColor": rgba(0.46, 0.34, 0.26),
        "branch.maxLength": 2200, "branch.stemWidthToLength": 0.022,
        "branch.childMinAngle": 70, "branch.childMaxAngle": 95,
        "branch.childMinAngleDepth0": 75, "branch.childMaxAngleDepth0": 100, "branch.childFlipChance": 0.9,
        "branch.childSpacingSpan": (30, 50), "branch.maxParentLengthRatio": 0.3, "branch.maxLengthHeightBias": 0,
        "branch.maxSegmentRotation": 0.06, "branch.maxStemSegmentRotation": 0.03, "branch.smoothness": 0.15,
        "seed.minLeafs": 120, "seed.windFactor": 20, "seed.gravity": 50, "seed.maxLength": 22,
        "seed.widthToLength": 0.4, "seed.releaseCount": (3, 6), "seed.buildChance": 0.002,
        "seed.releasePoints": 100,
        **seed_look((0.48, 0.32, 0.20), [(0.56, 0.42, 0.28), (0.66, 0.52, 0.36)]),
        "maxShadowDistance": 1200, "lengthPerLeaf": 7, "ageSpan": (50, 90), "rootColor": rgba(0.56, 0.42, 0.32),
        "squirrelChance": 0.6, "deerChance": 0.1, "beeHiveChance": 0.3,
        "lengthForLowBranchTrim": 1600, "lowBranchFraction": 0.1,
    },
    # Tall bare trunk with a crown at the top; thrives on poor soil.
    "pine": {
        **leaf_colors(spring=[(0.30, 0.52, 0.26), (0.42, 0.62, 0.30)],
                      summer=[(0.24, 0.46, 0.22), (0.34, 0.54, 0.26)],
                      early_fall=[(0.25, 0.45, 0.22), (0.34, 0.52, 0.25)],
                      late_fall=[(0.26, 0.44, 0.22), (0.36, 0.50, 0.24)],
                      winter=[(0.24, 0.40, 0.24), (0.32, 0.46, 0.26)]),
        **EVERGREEN, "leaf.spacing": 6, "leaf.maxSize": 20, "leaf.angleSpan": (25, 45),
        "leaf.maxBranchWidth": 9,
        "info.cost": 100,
        "branch.growthSpeed": 9, "branch.color": rgba(0.56, 0.36, 0.23), "branch.targetColor": rgba(0.70, 0.46, 0.28),
        "branch.maxLength": 2000, "branch.stemWidthToLength": 0.02,
        "branch.childMinAngle": 50, "branch.childMaxAngle": 80,
        "branch.childMinAngleDepth0": 55, "branch.childMaxAngleDepth0": 85,
        "branch.childSpacingSpan": (50, 100), "branch.maxParentLengthRatio": 0.4,
        "branch.maxLengthHeightBias": 0.3, "branch.maxSegmentRotation": 0.1, "branch.maxStemSegmentRotation": 0.05,
        "seed.minLeafs": 100, "seed.windFactor": 20, "seed.gravity": 50, "seed.maxLength": 14,
        "seed.widthToLength": 0.55, "seed.releaseCount": (2, 5), "seed.buildChance": 0.002,
        "seed.releasePoints": 50,
        **seed_look((0.55, 0.40, 0.26), [(0.58, 0.44, 0.30), (0.68, 0.54, 0.38)]),
        "maxShadowDistance": 1200, "ageSpan": (60, 120), "rootColor": rgba(0.62, 0.46, 0.34),
        "squirrelChance": 0.6, "deerChance": 0.1, "beeHiveChance": 0.3, "lengthPerLeaf": 8,
        "lengthForLowBranchTrim": 500, "lowBranchFraction": 0.55, "waterDraw": 0.005,
    },
    # Waterside tree: stays green late and drops its leaves still greenish; small dark cones.
    "alder": {
        **leaf_colors(spring=[(0.44, 0.68, 0.26), (0.54, 0.74, 0.30)],
                      summer=[(0.22, 0.44, 0.18), (0.30, 0.50, 0.20)],
                      early_fall=[(0.26, 0.46, 0.18), (0.36, 0.52, 0.20)],
                      late_fall=[(0.52, 0.46, 0.22), (0.60, 0.50, 0.26)],
                      winter=[(0.42, 0.34, 0.22), (0.48, 0.40, 0.26)]),
        "leaf.shapeIndex": 3, "leaf.maxSize": 19,
        "info.cost": 400,
        "branch.growthSpeed": 11, "branch.color": rgba(0.34, 0.31, 0.29), "branch.targetColor": rgba(0.42, 0.38, 0.34),
        "branch.maxLength": 1400, "branch.childMinAngle": 30, "branch.childMaxAngle": 50,
        "seed.windFactor": 25, "seed.gravity": 40, "seed.maxLength": 8, "seed.widthToLength": 0.8,
        "seed.shapeIndex": 2, "seed.releaseCount": (3, 6), "seed.sizeWhenFlying": (3, 4),
        "seed.buildChance": 0.003, "seed.releasePoints": 300,
        **seed_look((0.30, 0.22, 0.16), [(0.46, 0.36, 0.26), (0.56, 0.44, 0.32)]),
        "ageSpan": (25, 45), "rootColor": rgba(0.72, 0.44, 0.30), "waterDraw": 0.02,
        "lengthForLowBranchTrim": 600,
    },
    # Pioneer after fire: fast, narrow crown, trembling round leaves that turn golden orange.
    "aspen": {
        **leaf_colors(spring=[(0.56, 0.78, 0.32), (0.66, 0.84, 0.38)],
                      summer=[(0.32, 0.56, 0.22), (0.42, 0.64, 0.26)],
                      early_fall=[(0.90, 0.80, 0.22), (0.96, 0.86, 0.30)],
                      late_fall=[(0.96, 0.62, 0.14), (0.90, 0.36, 0.12)],
                      winter=[(0.60, 0.44, 0.24), (0.68, 0.52, 0.30)]),
        "leaf.shapeIndex": 3, "leaf.maxSize": 17, "leaf.angleSpan": (20, 70),
        "info.cost": 600,
        "branch.growthSpeed": 13, "branch.color": rgba(0.73, 0.75, 0.67), "branch.targetColor": rgba(0.64, 0.66, 0.58),
        "branch.maxLength": 1800, "branch.stemWidthToLength": 0.02,
        "branch.childMinAngle": 20, "branch.childMaxAngle": 40, "branch.maxParentLengthRatio": 0.45,
        "seed.minLeafs": 60, "seed.windFactor": 60, "seed.gravity": 12, "seed.maxLength": 12,
        "seed.widthToLength": 0.3, "seed.releaseCount": (6, 10), "seed.sizeWhenFlying": (4, 7),
        "seed.buildChance": 0.003, "seed.releasePoints": 600,
        **seed_look((0.62, 0.60, 0.48), [(0.92, 0.92, 0.88), (1.0, 1.0, 0.96)]),
        "ageSpan": (20, 40), "rootColor": rgba(0.68, 0.58, 0.46), "deerChance": 0.6, "lengthPerLeaf": 13,
        "lengthForLowBranchTrim": 600, "lowBranchFraction": 0.4,
    },
    # Slow, wide, long-lived; lobed leaves going russet; acorns fall under the tree.
    "oak": {
        **leaf_colors(spring=[(0.62, 0.74, 0.30), (0.70, 0.80, 0.36)],
                      summer=[(0.24, 0.44, 0.16), (0.32, 0.52, 0.20)],
                      early_fall=[(0.60, 0.56, 0.22), (0.72, 0.60, 0.26)],
                      late_fall=[(0.62, 0.36, 0.14), (0.72, 0.46, 0.18)],
                      winter=[(0.52, 0.38, 0.22), (0.60, 0.44, 0.26)]),
        "leaf.shapeIndex": 4, "leaf.maxSize": 24, "leaf.spacing": 11, "leaf.darkenAmount": 0.5,
        "info.cost": 500,
        "branch.growthSpeed": 8, "branch.color": rgba(0.35, 0.29, 0.23), "branch.targetColor": rgba(0.44, 0.36, 0.28),
        "branch.maxLength": 1800, "branch.widthToLength": 0.035, "branch.stemWidthToLength": 0.03,
        "branch.smoothness": 0.12, "branch.childMinAngle": 45, "branch.childMaxAngle": 80,
        "branch.childMinAngleDepth0": 40, "branch.childMaxAngleDepth0": 70, "branch.childSpacingSpan": (60, 120),
        "branch.maxParentLengthRatio": 0.75, "branch.maxLengthHeightBias": 0.7,
        "branch.maxSegmentRotation": 0.2, "branch.maxStemSegmentRotation": 0.08,
        "seed.minLeafs": 150, "seed.maxEnergy": 6000, "seed.windFactor": 2, "seed.gravity": 400,
        "seed.maxLength": 10, "seed.widthToLength": 0.7, "seed.releaseCount": (1, 1),
        "seed.sizeWhenFlying": (7, 9), "seed.buildChance": 0.001, "seed.releasePoints": 300,
        **seed_look((0.55, 0.42, 0.20), [(0.50, 0.40, 0.20), (0.60, 0.48, 0.24)]),
        "ageSpan": (100, 180), "rootColor": rgba(0.55, 0.43, 0.32), "squirrelChance": 0.7,
        "birdChance": 0.6, "deerChance": 0.4, "bearChance": 0.8, "beeHiveChance": 1, "lengthPerLeaf": 14,
        "lengthForLowBranchTrim": 800, "lowBranchFraction": 0.25,
    },
    # Open-ground tree with narrow leaves and fluffy seeds that fly far; loves water.
    "willow": {
        **leaf_colors(spring=[(0.64, 0.80, 0.36), (0.74, 0.86, 0.44)],
                      summer=[(0.42, 0.60, 0.28), (0.54, 0.68, 0.34)],
                      early_fall=[(0.70, 0.74, 0.30), (0.80, 0.78, 0.34)],
                      late_fall=[(0.90, 0.82, 0.30), (0.94, 0.88, 0.44)],
                      winter=[(0.64, 0.56, 0.32), (0.70, 0.62, 0.36)]),
        "leaf.shapeIndex": 5, "leaf.maxSize": 20, "leaf.spacing": 7, "leaf.angleSpan": (10, 25),
        "info.cost": 150,
        "branch.growthSpeed": 12, "branch.color": rgba(0.46, 0.41, 0.33), "branch.targetColor": rgba(0.62, 0.54, 0.30),
        "branch.maxLength": 1200, "branch.smoothness": 0.3, "branch.childMinAngle": 35,
        "branch.childMaxAngle": 60, "branch.maxParentLengthRatio": 0.7, "branch.maxSegmentRotation": 0.16,
        "seed.minLeafs": 60, "seed.windFactor": 60, "seed.gravity": 12, "seed.maxLength": 12,
        "seed.widthToLength": 0.35, "seed.releaseCount": (5, 9), "seed.sizeWhenFlying": (4, 7),
        "seed.buildChance": 0.003, "seed.releasePoints": 200,
        **seed_look((0.90, 0.88, 0.62), [(0.96, 0.96, 0.90), (1.0, 1.0, 0.96)]),
        "lengthPerLeaf": 9, "ageSpan": (20, 40), "rootColor": rgba(0.70, 0.56, 0.40), "deerChance": 0.5, "beeHiveChance": 1,
        "lengthForLowBranchTrim": 900, "lowBranchFraction": 0.15, "waterDraw": 0.02,
    },
    # Small tree with feathery leaflets that turn red and bunches of red berries for the birds.
    "rowan": {
        **leaf_colors(spring=[(0.54, 0.74, 0.30), (0.62, 0.80, 0.34)],
                      summer=[(0.30, 0.52, 0.20), (0.38, 0.58, 0.24)],
                      early_fall=[(0.88, 0.56, 0.18), (0.92, 0.66, 0.22)],
                      late_fall=[(0.84, 0.22, 0.12), (0.92, 0.34, 0.14)],
                      winter=[(0.56, 0.30, 0.18), (0.64, 0.36, 0.22)]),
        "leaf.shapeIndex": 5, "leaf.maxSize": 15, "leaf.spacing": 6,
        "info.cost": 300,
        "branch.growthSpeed": 9, "branch.color": rgba(0.51, 0.47, 0.43), "branch.targetColor": rgba(0.56, 0.46, 0.38),
        "branch.maxLength": 900, "branch.childMinAngle": 25, "branch.childMaxAngle": 45,
        "branch.childSpacingSpan": (40, 80),
        "seed.minLeafs": 50, "seed.windFactor": 3, "seed.gravity": 300, "seed.maxLength": 12,
        "seed.widthToLength": 1.0, "seed.shapeIndex": 2, "seed.releaseCount": (2, 4),
        "seed.sizeWhenFlying": (4, 6), "seed.buildChance": 0.003, "seed.releasePoints": 200,
        **seed_look((0.86, 0.18, 0.10), [(0.80, 0.16, 0.10), (0.92, 0.30, 0.14)]),
        "lengthPerLeaf": 8, "ageSpan": (20, 40), "rootColor": rgba(0.64, 0.52, 0.40), "birdChance": 0.9, "bearChance": 1,
        "deerChance": 0.5, "lengthForLowBranchTrim": 500, "lowBranchFraction": 0.25,
    },
    # Low, slow, bushy conifer of rocks and poor ground; blue berries; lives for ages.
    "juniper": {
        **leaf_colors(spring=[(0.26, 0.50, 0.38), (0.36, 0.60, 0.44)],
                      summer=[(0.20, 0.44, 0.36), (0.28, 0.54, 0.42)],
                      early_fall=[(0.20, 0.43, 0.36), (0.28, 0.52, 0.41)],
                      late_fall=[(0.21, 0.42, 0.36), (0.29, 0.50, 0.40)],
                      winter=[(0.22, 0.38, 0.36), (0.30, 0.46, 0.40)]),
        **EVERGREEN, "leaf.spacing": 4, "leaf.maxSize": 14, "leaf.angleSpan": (35, 60),
        "leaf.maxBranchWidth": 8,
        "info.cost": 300,
        "branch.growthSpeed": 4, "branch.color": rgba(0.46, 0.31, 0.23), "branch.targetColor": rgba(0.52, 0.38, 0.28),
        "branch.maxLength": 450, "branch.stemWidthToLength": 0.03, "branch.childMinAngle": 20,
        "branch.childMaxAngle": 40, "branch.maxSegmentLength": 25, "branch.childSpacingSpan": (20, 40),
        "branch.maxParentLengthRatio": 0.8, "branch.maxLengthHeightBias": 0.2,
        "branch.maxSegmentRotation": 0.16, "branch.maxStemSegmentRotation": 0.12,
        "seed.minLeafs": 40, "seed.windFactor": 3, "seed.gravity": 300, "seed.maxLength": 8,
        "seed.widthToLength": 0.9, "seed.shapeIndex": 2, "seed.releaseCount": (1, 3),
        "seed.sizeWhenFlying": (4, 5), "seed.buildChance": 0.002, "seed.releasePoints": 200,
        **seed_look((0.30, 0.35, 0.56), [(0.32, 0.38, 0.56), (0.42, 0.48, 0.64)]),
        "maxShadowDistance": 800, "ageSpan": (80, 150), "rootColor": rgba(0.58, 0.44, 0.32),
        "squirrelChance": 0.1, "birdChance": 0.7, "deerChance": 0.05, "bearChance": 0.6, "beeHiveChance": 0.1,
        "lengthPerLeaf": 5, "lengthFromSeed": 80, "lengthForLowBranchTrim": 10000, "lowBranchFraction": 0.05,
        "waterDraw": 0.005,
    },
    # The birch of the heights: small, crooked, tough, golden in autumn.
    "mountainBirch": {
        **leaf_colors(spring=[(0.56, 0.76, 0.32), (0.64, 0.82, 0.36)],
                      summer=[(0.38, 0.58, 0.22), (0.46, 0.64, 0.26)],
                      early_fall=[(0.84, 0.74, 0.24), (0.90, 0.80, 0.30)],
                      late_fall=[(0.94, 0.66, 0.18), (0.86, 0.46, 0.16)],
                      winter=[(0.60, 0.46, 0.26), (0.68, 0.52, 0.30)]),
        "leaf.maxSize": 14, "leaf.spacing": 8,
        "info.cost": 600,
        "branch.growthSpeed": 8, "branch.color": rgba(0.83, 0.81, 0.77), "branch.targetColor": rgba(0.72, 0.62, 0.54),
        "branch.maxLength": 700, "branch.widthToLength": 0.03, "branch.stemWidthToLength": 0.03,
        "branch.darkenAmount": 0.35, "branch.childMinAngle": 35, "branch.childMaxAngle": 70,
        "branch.maxSegmentLength": 30, "branch.childSpacingSpan": (30, 70), "branch.maxParentLengthRatio": 0.7,
        "branch.maxSegmentRotation": 0.18, "branch.maxStemSegmentRotation": 0.14,
        "seed.minLeafs": 40, "seed.maxEnergy": 2000, "seed.windFactor": 40, "seed.gravity": 20,
        "seed.maxLength": 10, "seed.widthToLength": 0.3, "seed.releaseCount": (4, 7),
        "seed.sizeWhenFlying": (3, 5), "seed.buildChance": 0.003, "seed.releasePoints": 500,
        **seed_look((0.56, 0.43, 0.28), [(0.66, 0.56, 0.40), (0.80, 0.72, 0.56)]),
        "maxShadowDistance": 1000, "lengthPerLeaf": 10, "ageSpan": (30, 50), "rootColor": rgba(0.64, 0.52, 0.40),
        "lengthFromSeed": 100, "lengthForLowBranchTrim": 500, "lowBranchFraction": 0.1,
    },
}

# The dandelion's flying seeds borrow a tree block; only its seed values matter, the rest are kept
# small and plain so nothing reads a zero.
DANDELION_SEEDS = {
    **leaf_colors(spring=[(0.40, 0.66, 0.22), (0.50, 0.72, 0.26)],
                  summer=[(0.34, 0.60, 0.20), (0.44, 0.66, 0.24)],
                  early_fall=[(0.44, 0.58, 0.22), (0.54, 0.62, 0.26)],
                  late_fall=[(0.54, 0.52, 0.26), (0.62, 0.56, 0.30)],
                  winter=[(0.50, 0.46, 0.30), (0.58, 0.52, 0.34)]),
    "info.cost": 10,
    "branch.color": rgba(0.42, 0.62, 0.26), "branch.targetColor": rgba(0.42, 0.62, 0.26),
    "branch.maxLength": 60, "branch.growthSpeed": 4,
    "seed.minLeafs": 1, "seed.maxEnergy": 1000, "seed.windFactor": 70, "seed.gravity": 8,
    "seed.maxLength": 6, "seed.widthToLength": 0.5, "seed.releaseCount": (4, 7), "seed.sizeWhenFlying": (5, 8),
    "seed.buildChance": 0.002, "seed.releasePoints": 5, "seed.shapeIndex": 2,
    **seed_look((0.96, 0.96, 0.92), [(1.0, 1.0, 1.0, 0.9), (0.92, 0.92, 0.86, 0.8)]),
    "ageSpan": (1, 2), "rootColor": rgba(0.86, 0.80, 0.62), "lengthFromSeed": 40,
    "lengthForLowBranchTrim": 10000, "lowBranchFraction": 0.05,
}

TREE_KEY_ORDER = [
    "leaf.colors.winter", "leaf.colors.spring", "leaf.colors.summer", "leaf.colors.earlyFall",
    "leaf.colors.lateFall", "leaf.spacing", "leaf.maxSize", "leaf.growthSpeed", "leaf.maxBranchWidth",
    "leaf.darkenAmount", "leaf.deadTreeAgeSpan", "leaf.shapeIndex", "leaf.angleSpan",
    "leaf.maxIntersectionCount", "leaf.winterDropChance", "maxEnergy", "info.cost", "branch.growthSpeed",
    "branch.targetColor", "branch.color", "branch.widthToLength", "branch.stemWidthToLength",
    "branch.smoothness", "branch.darkenAmount", "branch.maxLength", "branch.childMinAngle",
    "branch.childMaxAngle", "branch.childMinAngleDepth0", "branch.childMaxAngleDepth0",
    "branch.childMinAngleDepth1", "branch.childMaxAngleDepth1", "branch.childMinAngleDepth2",
    "branch.childMaxAngleDepth2", "branch.childFlipChance", "branch.maxSegmentLength",
    "branch.childSpacingSpan", "branch.maxParentLengthRatio", "branch.maxLengthHeightBias",
    "branch.maxSegmentRotation", "branch.maxStemSegmentRotation", "seed.minLeafs", "seed.maxEnergy",
    "seed.color", "seed.colorWhenFlying", "seed.windFactor", "seed.gravity", "seed.maxLength",
    "seed.widthToLength", "seed.releaseCount", "seed.sizeWhenFlying", "seed.squirrelWaitTime",
    "seed.buildChance", "seed.releasePoints", "seed.shapeIndex", "maxShadowDistance", "startEnergy",
    "ageSpan", "rootColor", "squirrelChance", "birdChance", "deerChance", "bearChance", "beeHiveChance",
    "lengthPerLeaf", "lengthFromSeed", "lengthForLowBranchTrim", "lowBranchFraction", "waterDraw",
    "connection.maxLeafs", "connection.maxWater",
]


def tree_block(prefix, overrides):
    values = {**TREE_BASE, **overrides}
    missing = [k for k in TREE_KEY_ORDER if k not in values]
    unknown = [k for k in values if k not in TREE_KEY_ORDER]
    if missing or unknown:
        sys.exit(f"{prefix}: missing {missing}, unknown {unknown}")
    return {prefix + key: values[key] for key in TREE_KEY_ORDER}


def take(values, prefix):
    return {k: v for k, v in values.items() if k.startswith(prefix)}


def all_values():
    """Every parameter, in the order the game reads them."""
    values = {k: v for k, v in GAME.items() if not k.startswith("game.water.")}
    for species in ["birch", "maple", "beech", "spruce", "pine", "alder", "aspen", "oak", "willow",
                    "rowan", "juniper", "mountainBirch"]:
        values.update(tree_block(f"trees.{species}.", SPECIES[species]))
    values.update(ANIMALS)
    values.update(take(GAME, "game.water."))
    values.update({k: v for k, v in take(PLANTS, "plants.poppy.").items() if ".stemColors." not in k})
    values.update(take(PLANTS, "plants.blueberry."))
    values.update(take(PLANTS, "plants.lingonberry."))
    values.update(SOIL)
    values.update(take(PLANTS, "plants.poppy.stemColors."))
    values.update(take(PLANTS, "plants.tallGrass."))
    values.update(FIRE)
    values.update(TOOLS)
    for kind in ["cranesbill", "moss", "lichen", "bracketFungi"]:
        values.update(take(PLANTS, f"plants.{kind}."))
    values.update(take(PLANTS, "plants.dandelion."))
    values.update(tree_block("plants.dandelion.treeParameters.", DANDELION_SEEDS))
    for kind in ["lily", "orchid", "daisy", "bellflower"]:
        values.update(take(PLANTS, f"plants.{kind}."))
    for kind in ["chanterelle", "mycelium"]:
        values.update(take(PLANTS, f"plants.{kind}."))
    for kind in ["heather", "sundew", "greenAlgae", "pondWeed", "reed", "waterLily"]:
        values.update(take(PLANTS, f"plants.{kind}."))
    missing = set(GAME) | set(ANIMALS) | set(PLANTS) | set(SOIL) | set(TOOLS) | set(FIRE)
    missing -= set(values)
    if missing:
        sys.exit(f"not placed in the document: {sorted(missing)}")
    return values


# ---------------------------------------------------------------------------------------------------
# Writing: one parameter a line, so the document reads (and diffs) like a list of settings.
# ---------------------------------------------------------------------------------------------------
def number(x):
    x = round(float(x), 4)
    return str(int(x)) if x == int(x) and abs(x) < 1e9 else repr(x)


def vector(values):
    return "[" + ", ".join(number(v) for v in values) + "]"


def parameter_line(name, value):
    head = '{"name": ' + json.dumps(name)
    if isinstance(value, gradient):
        stops = len(value)
        frames = ", ".join('{"color": %s, "x": %s}' % (vector(c), number(i / (stops - 1)))
                           for i, c in enumerate(value))
        return head + ', "type": "Color4", "value": %s, "keyFrames": [%s]}' % (vector(value[0]), frames)
    if isinstance(value, rgba):
        return head + ', "type": "Color4", "value": %s}' % vector(value)
    if isinstance(value, tuple):
        if len(value) != 2:
            sys.exit(f"{name}: a pair needs two numbers")
        return head + ', "type": "Float2", "value": %s}' % vector(value)
    return head + ', "type": "Float", "value": %s}' % number(value)


def main():
    lines = [parameter_line(name, value) for name, value in all_values().items()]
    text = "\n".join([
        "{",
        '  "duration": 10,',
        '  "pixelsPerSecond": 30,',
        '  "nodes": [',
        "    {",
        '      "name": "Output",',
        '      "type": "Output",',
        '      "position": [0, 0],',
        '      "size": [300, 32],',
        '      "inputs": [],',
        '      "parameters": [',
        ",\n".join("        " + line for line in lines),
        "      ]",
        "    }",
        "  ]",
        "}",
        "",
    ])
    json.loads(text)  # the result must be valid JSON
    with open(ASSET, "w", encoding="utf-8") as out:
        out.write(text)
    print(f"wrote {len(lines)} parameters to {os.path.normpath(ASSET)}")


if __name__ == "__main__":
    main()
