#!/usr/bin/python3
"""Builds the game's two icon fonts from Debian's Material Design icon font.

Each private-use code point the interface draws gets the picture chosen below for where the
interface uses it. The result is saved under our own font names next to the source font's licence:

    assets/fonts/icons.ttf      (atlas slots 1, 2 and 6)
    assets/fonts/tab_icons.ttf  (atlas slot 4)

Run it after changing a picture: /usr/bin/python3 tools/icon_fonts/make_icon_fonts.py
It needs the packages fonts-material-design-icons-iconfont and python3-fonttools.
"""
import os
import re
import shutil
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE_FONT = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"
SOURCE_CSS = "/usr/share/fonts-material-design-icons-iconfont/css/material-design-icons.css"
SOURCE_COPYRIGHT = "/usr/share/doc/fonts-material-design-icons-iconfont/copyright"

# Main icon font: code point -> icon name, by what the interface shows there.
ICONS = {
    # Side panel buttons and the species pictures between them.
    0xE824: "local_florist",   # plants panel
    0xE842: "pets",            # animals panel
    0xEA7D: "menu",            # in-game menu
    0xEDE1: "handyman",        # tools panel
    # List headers and search.
    0xEDDB: "search",
    0xEF29: "filter_alt",
    0xEE04: "close",
    0xEDE2: "arrow_right_alt",  # appended to a hovered link
    0xEDEF: "arrow_back",       # back link
    0xEDEC: "lock",             # locked level or evolution
    0xE879: "star",             # completed level
    0xEDF3: "eco",              # balance points
    0xE93E: "emoji_events",     # victory
    0xEA98: "info",
    0xEF5E: "bar_chart",        # statistics
    0xEDC7: "music_note",       # current song
    # Speed buttons.
    0xEDC8: "play_arrow",
    0xEDC9: "fast_forward",
    0xEDCA: "double_arrow",
    # Tools.
    0xEDDA: "touch_app",             # click
    0xEDD9: "open_in_full",          # expand the forest
    0xEDEB: "auto_fix_normal",       # eraser
    0xEDE7: "content_cut",           # cut a branch
    0xEDE3: "thunderstorm",          # storm
    0xEE03: "open_with",             # move an entity
    0xEDE9: "north",                 # raise the ground
    0xEDE8: "south",                 # lower the ground
    0xEDDF: "call_split",            # grow a branch
    0xEDE0: "local_fire_department", # fire
    0xEDE4: "water",                 # water body
    0xEDE5: "water_drop",            # groundwater
    0xEDE6: "grass",                 # ground cover
    # Evolutions.
    0xEDDC: "savings",              # more starting points
    0xEDCF: "account_balance",      # more starting points, level 2
    0xEDF9: "ads_click",            # more points per click
    0xEDCE: "add_task",             # more points per click, level 2
    0xEDCC: "mouse",                # auto clicker
    0xEDCD: "smart_button",         # auto clicker, level 2
    0xEDFE: "landscape",            # cheaper forest expansion
    0xEDD4: "terrain",              # cheaper forest expansion, level 2
    0xEDFB: "compost",              # more droppings
    0xEDD0: "recycling",            # more droppings, level 2
    0xEDDE: "hive",                 # more points from nectar
    0xEDFC: "egg",                  # cheaper reproduction
    0xEDD5: "egg_alt",              # cheaper reproduction, level 2
    0xEDD6: "directions_run",       # cheaper automatic behaviours
    0xEDD7: "directions_walk",      # cheaper automatic behaviours, level 2
    0xEDD8: "gps_fixed",            # more points from hunting
    0xEDD1: "park",                 # cheaper plants
    0xEDD2: "cruelty_free",         # cheaper animals
    0xEDDD: "egg",                  # more points from eggs
    0xEDFD: "emoji_nature",         # more bees and ants per click
    # Main menu and forests.
    0xEE00: "add",                 # new forest
    0xEE02: "delete",              # delete a forest
    0xEDED: "spa",                 # level: a new seed
    0xEE0C: "pets",                # level: hunting grounds
    0xEE06: "forest",              # level: old grove
    0xEE05: "wb_sunny",            # level: golden meadow
    0xEE07: "waves",               # level: wetlands
    0xEDEE: "air",                 # level: mountain winds
    0xEE08: "sailing",             # level: the lakes
    0xEE09: "kayaking",            # level: the fjords
    0xEE0A: "local_fire_department", # level: ashfields
    0xEE0B: "nature",              # level: mother tree
    0xEDEA: "settings",
    0xEDF0: "help",
    0xEDFA: "paid",
    0xEDFF: "trending_up",
}
# The rest of the panel's species range and the button range get plant and animal pictures in turn.
FILL_SPECIES = ["park", "nature", "grass", "spa", "yard", "forest", "eco", "local_florist",
                "pest_control", "bug_report", "cruelty_free", "flutter_dash", "set_meal", "egg"]
FILL_BUTTONS = ["circle", "radio_button_unchecked", "check_circle", "remove_circle", "add_circle",
                "star_border", "favorite", "home", "place", "flag"]

# Tab icon font: the tabs of the details window.
TAB_ICONS = {
    0xEF34: "circle",          # never drawn, kept so its slot is not empty
    0xEF43: "groups",          # population
    0xEF44: "favorite",        # reproduction
    0xEF45: "gps_fixed",       # behaviour of a predator
    0xEF46: "compost",         # a fertilizer's behaviour
    0xEF47: "carpenter",       # beaver
    0xEF48: "construction",    # woodpecker and badger
    0xEF49: "grass",           # vole
    0xEF4A: "agriculture",     # wild boar
    0xEF4B: "bar_chart",       # statistics
    0xEF4C: "flutter_dash",    # birds
}


def icon_code_points():
    names = {}
    text = open(SOURCE_CSS, encoding="utf-8").read().replace("\n", "")
    for name, code in re.findall(r'\.material-icons\.([a-z0-9_]+):before \{\s*content: "\\([0-9a-f]+)"', text):
        names[name] = int(code, 16)
    return names


def complete_icon_table():
    table = dict(ICONS)
    species = [c for c in range(0xE824, 0xE843) if c not in table]
    for i, c in enumerate(species):
        table[c] = FILL_SPECIES[i % len(FILL_SPECIES)]
    buttons = [c for c in range(0xEDC7, 0xEE0D) if c not in table]
    for i, c in enumerate(buttons):
        table[c] = FILL_BUTTONS[i % len(FILL_BUTTONS)]
    return table


def build(table, family, out_path, names):
    font = TTFont(SOURCE_FONT)
    source_cmap = font.getBestCmap()
    mapping = {}
    for ours, icon in sorted(table.items()):
        if icon not in names:
            sys.exit(f"icon '{icon}' is not in the source font")
        glyph = source_cmap.get(names[icon])
        if glyph is None:
            sys.exit(f"icon '{icon}' has no glyph in the source font")
        mapping[ours] = glyph
    options = subset.Options()
    options.layout_features = []
    options.name_IDs = []
    options.notdef_outline = True
    options.glyph_names = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(glyphs=sorted(set(mapping.values())))
    subsetter.subset(font)
    for t in font["cmap"].tables:
        if t.isUnicode():
            t.cmap = dict(mapping)
    font["cmap"].tables = [t for t in font["cmap"].tables if t.isUnicode() and t.format == 4]
    for tag in ("GSUB", "GPOS", "GDEF"):
        if tag in font:
            del font[tag]
    name = font["name"]
    name.names = []
    for nid, value in ((0, "Pictures re-drawn from Material Design icons (Apache-2.0), see LICENSE-icons.txt"),
                       (1, family), (2, "Regular"), (3, family + " Regular"), (4, family + " Regular"),
                       (5, "Version 1.0"), (6, family.replace(" ", "") + "-Regular")):
        name.setName(value, nid, 3, 1, 0x409)
    font.save(out_path)
    print(f"{out_path}: {len(mapping)} code points")


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out_dir = os.path.join(root, "assets", "fonts")
    os.makedirs(out_dir, exist_ok=True)
    names = icon_code_points()
    build(complete_icon_table(), "Wildmere Icons", os.path.join(out_dir, "icons.ttf"), names)
    build(TAB_ICONS, "Wildmere Tab Icons", os.path.join(out_dir, "tab_icons.ttf"), names)
    shutil.copyfile(SOURCE_COPYRIGHT, os.path.join(out_dir, "LICENSE-icons.txt"))


if __name__ == "__main__":
    main()
