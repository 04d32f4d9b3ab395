#!/usr/bin/env python3
"""Writes the terrains of the ten campaign levels under assets/ground_noise/, one file per level as
the level table names it. Each row: the name the create-forest window lists, the noise layers
(name, frequency, height, octaves, offsetX, minY, maxY), originY (the water level sits where the
summed noise falls below it) and whether the terrain has a water level.

What each level needs of its ground: a gentle start for "A new seed"; open ridges for the hunters;
a sheltered hollow for the old grove; a broad flat plateau for the meadow; many shallow pools for the
wetlands; high slopes for the altitude goal of "Mountain winds"; deep wide lakes for "The lakes";
narrow deep water between high cliffs for the fjords; low burnt ground with ponds around a hill for
the ashfields; and a broad central hill between lakes for the mother tree. Change a row, run this
script and look at the level screenshots (tests/view/LevelScreenshotTest.cpp).
"""
import os
import sys

T = {
 "a_new_seed": ("A new seed", [("meadow",0.9,0.35,3,2.4,-1,1),("bumps",6.0,0.03,2,17.2,-1,1)], 0.0, False),
 "hunting_grounds": ("Hunting grounds", [("ridges",1.4,0.65,3,8.6,-1,1),("knolls",5.0,0.08,2,31.4,-1,1)], 0.0, False),
 "old_grove": ("Old grove", [("hollow",0.8,0.6,2,14.1,-1,1),("roots",8.0,0.03,2,52.3,-1,1)], 0.0, False),
 "golden_meadow": ("Golden meadow", [("plain",0.7,0.5,2,20.65,-1,0.02),("swells",3.0,0.06,2,9.9,-1,1)], 0.0, False),
 "wetlands": ("Wetlands", [("basin",0.6,0.25,2,3.3,-1,1),("pools",4.5,0.16,2,44.4,-1,1),("tussocks",12.0,0.02,2,71.0,-1,1)], 0.03, True),
 "mountain_winds": ("Mountain winds", [("peaks",1.1,2.0,4,6.2,-1,1),("crags",6.0,0.12,2,23.3,-1,1)], 0.0, False),
 "lakes": ("The lakes", [("basins",1.0,1.2,3,13.2,-0.34,1),("hills",3.2,0.15,2,36.7,-1,1),("bumps",9.0,0.03,2,68.0,-1,1)], -0.05, True),
 "the_fjords": ("The fjords", [("fjords",1.6,2.2,3,4.8,-0.5,1),("cliffs",5.0,0.2,2,28.8,-1,1)], 0.0, True),
 "ashfields": ("Ashfields", [("plain",0.8,0.35,2,18.3,-0.12,1),("ash heaps",5.5,0.08,2,48.2,-1,1)], -0.03, True),
 "mother_tree": ("Mother tree", [("hill",0.45,1.2,2,1.25,-0.25,1),("slopes",2.4,0.15,2,26.6,-1,1),("bumps",8.0,0.02,2,77.3,-1,1)], 0.0, True),
}
def write(key, path):
    name, layers, origin, water = T[key]
    fns = ",\n".join('            {"name": "%s", "frequency": %s, "height": %s, "complexity": %d, "offsetX": %s, "minY": %s, "maxY": %s}' % (n, f, h, c, o, lo, hi) for n,f,h,c,o,lo,hi in layers)
    text = '''{
    "groundNoise": {
        "name": "%s",
        "noiseFunctions": [
%s
        ],
        "globalOffsetX": 0.0,
        "globalOffsetY": 0.0,
        "globalScaleX": 1.0,
        "globalScaleY": 1.0,
        "originY": %s,
        "worldHeight": 2000.0,
        "hasWaterLevel": %s,
        "groundWaterOffsetX": 0.0
    }
}
''' % (name, fns, origin, "true" if water else "false")
    open(path, "w").write(text)
for k in (sys.argv[1:] or T):
    write(k, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "ground_noise", k + ".json"))
