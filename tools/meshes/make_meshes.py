#!/usr/bin/env python3
"""Builds the animal meshes under assets/meshes/ from a few proportions and colours per animal.

A parametric body builder: ellipses, limbs and polygons bound to a joint skeleton, seen from the side,
facing -x (the hare faces +x). Legged animals get the joints, IK legs and numbered animations their
walk animators look up; birds, fish and insects get the joints, triangle ranges and animations their
drawing and behaviour use. Run:  python3 tools/meshes/make_meshes.py [output folder]
"""
import json
import math
import os
import struct
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets", "meshes")


def f32(x):
    """The float32 value of x, printed as briefly as it reads back."""
    v = struct.unpack("f", struct.pack("f", round(float(x), 3) + 0.0))[0]
    for digits in range(1, 18):
        s = float(f"{v:.{digits}g}")
        if struct.unpack("f", struct.pack("f", s))[0] == v:
            return s
    return v


def shade(c, k):
    return (min(1.0, c[0] * k), min(1.0, c[1] * k), min(1.0, c[2] * k), c[3] if len(c) > 3 else 1.0)


def rgb(r, g, b, a=1.0):
    return (r / 255.0, g / 255.0, b / 255.0, a)


class MeshBuilder:
    def __init__(self):
        self.verts = []  # (pos, [(joint, weight)])
        self.tris = []  # (color, (a, b, c))
        self.joints = []  # [name, pos, parentName]
        self.names = {}
        self.ik = []
        self.anims = []

    # ----- skeleton
    def joint(self, name, pos, parent=None):
        self.names[name] = len(self.joints)
        self.joints.append([name, (pos[0], pos[1]), parent])
        return name

    def j(self, name):
        return self.names[name]

    def pos(self, name):
        return self.joints[self.names[name]][1]

    def ik_leg(self, root, mid, tip):
        r, m, t = self.pos(root), self.pos(mid), self.pos(tip)
        cross = (t[0] - r[0]) * (m[1] - r[1]) - (t[1] - r[1]) * (m[0] - r[0])
        self.ik.append(dict(rootJointI=self.j(root), midJointI=self.j(mid), tipJointI=self.j(tip),
                            rootToMidLength=math.dist(r, m), midToTipLength=math.dist(m, t),
                            midJointIsLeftOfLine=cross > 0))

    # ----- geometry
    def vert(self, p, bind):
        if isinstance(bind, str):
            bind = [(bind, 1.0)]
        self.verts.append(((p[0], p[1]), [(self.j(n), w) for n, w in bind]))
        return len(self.verts) - 1

    def tri(self, a, b, c, color):
        self.tris.append((color, (a, b, c)))

    def fan(self, center, ring, color, bind):
        c = self.vert(center, bind)
        ids = [self.vert(p, bind) for p in ring]
        for i in range(len(ids)):
            self.tri(c, ids[i], ids[(i + 1) % len(ids)], color)

    def ellipse(self, center, rx, ry, color, bind, n=12, rot=0.0, arc=None):
        ring = []
        a0, a1 = arc if arc else (0.0, 2 * math.pi)
        steps = n if not arc else n + 1
        for i in range(steps):
            a = a0 + (a1 - a0) * i / (n if not arc else n)
            x, y = rx * math.cos(a), ry * math.sin(a)
            ring.append((center[0] + x * math.cos(rot) - y * math.sin(rot),
                         center[1] + x * math.sin(rot) + y * math.cos(rot)))
        if arc:
            c = self.vert(center, bind)
            ids = [self.vert(p, bind) for p in ring]
            for i in range(len(ids) - 1):
                self.tri(c, ids[i], ids[i + 1], color)
        else:
            self.fan(center, ring, color, bind)

    def poly(self, points, color, bind):
        cx = sum(p[0] for p in points) / len(points)
        cy = sum(p[1] for p in points) / len(points)
        self.fan((cx, cy), points, color, bind)

    def triangle(self, a, b, c, color, bind):
        self.tri(self.vert(a, bind), self.vert(b, bind), self.vert(c, bind), color)

    def limb(self, p0, p1, w0, w1, color, b0, b1):
        dx, dy = p1[0] - p0[0], p1[1] - p0[1]
        l = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / l, dx / l
        a = self.vert((p0[0] + nx * w0 / 2, p0[1] + ny * w0 / 2), b0)
        b = self.vert((p0[0] - nx * w0 / 2, p0[1] - ny * w0 / 2), b0)
        c = self.vert((p1[0] - nx * w1 / 2, p1[1] - ny * w1 / 2), b1)
        d = self.vert((p1[0] + nx * w1 / 2, p1[1] + ny * w1 / 2), b1)
        self.tri(a, b, c, color)
        self.tri(a, c, d, color)

    def vertex_first(self, p):
        """Moves the vertex at p to index 0 (the triangles follow), for a drawing that reads that vertex."""
        i = next(k for k, (q, _) in enumerate(self.verts) if math.dist(q, p) < 1e-6)
        order = [i] + [k for k in range(len(self.verts)) if k != i]
        new_index = {old: new for new, old in enumerate(order)}
        self.verts = [self.verts[k] for k in order]
        self.tris = [(color, tuple(new_index[k] for k in tri)) for color, tri in self.tris]

    def chain(self, points, widths, color, binds):
        for i in range(len(points) - 1):
            self.limb(points[i], points[i + 1], widths[i], widths[i + 1], color, binds[i], binds[i + 1])

    # ----- animations
    def anim(self, name, frames, fps=30, rot=None, dist=None, root_x=None, root_y=None, ik_x=None, ik_y=None,
             kx=None, ky=None):
        n, h = len(self.joints), len(self.ik)

        def curve(keys):
            return [dict(value=[f32(t), f32(v)], inDir=[0.0, 0.0], outDir=[0.0, 0.0]) for t, v in keys]

        def per(table, count, index):
            out = [{} for _ in range(count)]
            for key, keys in (table or {}).items():
                out[index(key)] = {"v": curve(keys)}
            return out

        a = {"name": name, "framesPerSecond": fps, "durationInFrames": frames}
        if kx:
            a["keyFramesX"] = per(kx, n, self.j)
        if ky:
            a["keyFramesY"] = per(ky, n, self.j)
        a["rotations"] = per(rot, n, self.j)
        a["distances"] = per(dist, n, self.j)
        if root_x:
            a["rootJointX"] = curve(root_x)
        if root_y:
            a["rootJointY"] = curve(root_y)
        if h:
            a["ikHandlesJointX"] = per(ik_x, h, lambda k: k)
            a["ikHandlesJointY"] = per(ik_y, h, lambda k: k)
        self.anims.append(a)

    # ----- output
    def to_json(self):
        joints = []
        for name, p, parent in self.joints:
            joints.append({"name": name, "position": [f32(p[0]), f32(p[1])],
                           "parentI": self.names[parent] if parent else -1})
        verts = []
        for p, bind in self.verts:
            ws = (bind + [(0, 0.0)] * 3)[:3]
            verts.append({"position": [f32(p[0]), f32(p[1])],
                          "weights": [{"jointI": j, "value": f32(w)} for j, w in ws]})
        tris = []
        for color, idx in self.tris:
            # One winding for every triangle, as mirroring leaves them.
            p0, p1, p2 = (self.verts[i][0] for i in idx)
            cross = (p1[0] - p0[0]) * (p2[1] - p0[1]) - (p1[1] - p0[1]) * (p2[0] - p0[0])
            if cross > 0:
                idx = (idx[2], idx[1], idx[0])
            tris.append({"color": [f32(c) for c in (list(color) + [1.0])[:4]], "indices": list(idx)})
        # The pose starts as the rest pose, as the game writes a freshly loaded mesh.
        mesh = {"vertices": verts, "triangles": tris, "joints": joints, "pose": joints}
        if self.ik:
            mesh["ikHandles"] = [dict(rootJointI=h["rootJointI"], midJointI=h["midJointI"], tipJointI=h["tipJointI"],
                                      rootToMidLength=f32(h["rootToMidLength"]), midToTipLength=f32(h["midToTipLength"]),
                                      midJointIsLeftOfLine=h["midJointIsLeftOfLine"]) for h in self.ik]
        if self.anims:
            mesh["animations"] = self.anims
        return mesh


LEGS = ["Front Left", "Front Right", "Back Left", "Back Right"]


# ===== Four-legged animals

def quadruped(p):
    """p: length, leg, body (height), neck (dx, dy), head (r), snout, ear, tail, colours, features."""
    m = MeshBuilder()
    L, H, B = p["length"], p["leg"], p["body"]
    top = -H - B
    cy = -H - B * 0.5
    col, belly, dark = p["color"], p.get("belly", shade(p["color"], 1.25)), shade(p["color"], 0.7)
    m.joint("Root", (0, 0))
    m.joint("Body Center", (0, cy), "Root")
    m.joint("Body Back", (L * 0.32, cy), "Body Center")
    nx, ny = p.get("neck", (-0.55 * L, -0.55 * B))
    m.joint("Neck", (-L * 0.38, cy - B * 0.15), "Body Center")
    neck = m.pos("Neck")
    m.joint("Head", (neck[0] + nx * 0.6, neck[1] + ny), "Neck")
    hx, hy = m.pos("Head")
    R = p["head"]
    sn = p.get("snout", R * 1.2)
    m.joint("Nose", (hx - sn, hy + R * 0.35), "Head")
    if p.get("ear", True):
        m.joint("Ear", (hx + R * 0.35, hy - R * 0.9), "Head")
    tail_names = p.get("tail_names", ["Tail Base", "Tail Mid 1", "Tail Mid 2", "Tail Tip"])
    tail = p.get("tail", (0.35 * L, 0.6))  # length, droop (radians below horizontal backwards)
    base = (L * 0.48, top + B * 0.25)
    m.joint(tail_names[0], base, "Body Back")
    prev = tail_names[0]
    seg = tail[0] / (len(tail_names) - 1)
    ang = tail[1]
    pts = [base]
    for i, name in enumerate(tail_names[1:]):
        a = ang + p.get("tail_curl", 0.0) * i
        q = (pts[-1][0] + seg * math.cos(a), pts[-1][1] + seg * math.sin(a))
        m.joint(name, q, prev)
        pts.append(q)
        prev = name
    # Legs: far side (Right) first in joint order is irrelevant; positions differ a little in x.
    foot = p.get("foot", H * 0.08)
    for leg in LEGS:
        front = leg.startswith("Front")
        far = leg.endswith("Right")
        x = (-L * 0.33 if front else L * 0.3) + (L * 0.07 if far else 0.0)
        hip = (x, -H - B * 0.25)
        bend = (-1 if front else 1) * H * p.get("knee_bend", 0.08)
        knee = (x + bend, -H * 0.5)
        ankle = (x, -foot)
        toe = (x - p.get("toe", H * 0.12), 0.0)
        hipname = f"{leg} {'Shoulder' if front else 'Hip'}"
        m.joint(hipname, hip, "Body Center")
        m.joint(f"{leg} Knee", knee, hipname)
        m.joint(f"{leg} Ankle", ankle, f"{leg} Knee")
        m.joint(f"{leg} Toe", toe, f"{leg} Ankle")
        m.ik_leg(hipname, f"{leg} Knee", f"{leg} Ankle")

    legw = p.get("legw", L * 0.09)
    hoof = p.get("hoof", shade(col, 0.4))

    def draw_leg(leg, c):
        hipname = f"{leg} {'Shoulder' if leg.startswith('Front') else 'Hip'}"
        hip, knee, ankle, toe = (m.pos(n) for n in (hipname, f"{leg} Knee", f"{leg} Ankle", f"{leg} Toe"))
        m.limb(hip, knee, legw * 1.5, legw, c, "Body Center", f"{leg} Knee")
        m.limb(knee, ankle, legw, legw * 0.7, c, f"{leg} Knee", f"{leg} Ankle")
        m.limb(ankle, toe, legw * 0.7, legw * 0.6, hoof, f"{leg} Ankle", f"{leg} Toe")

    for leg in ("Front Right", "Back Right"):
        draw_leg(leg, dark)
    # Tail behind the body.
    tw = p.get("tail_width", [L * 0.06] * len(pts))
    m.chain(pts, tw, p.get("tail_color", col), tail_names)
    if p.get("tail_tip_color"):
        m.ellipse(pts[-1], tw[-1] * 0.5, tw[-1] * 0.45, p["tail_tip_color"], tail_names[-1], n=8)
    # Body.
    m.ellipse((0, cy), L * 0.5, B * 0.5, col, "Body Center", n=16)
    if p.get("hump"):
        m.ellipse((-L * 0.25, top + B * 0.15), L * 0.2, B * 0.3, col, "Body Center", n=10)
    m.ellipse((0, cy + B * 0.22), L * 0.38, B * 0.2, belly, "Body Center", n=12)
    if p.get("spines"):
        sc = p["spines"]
        for i in range(14):
            a = math.pi * (1.05 + 0.9 * i / 13)
            bx, by = L * 0.5 * math.cos(a), B * 0.5 * math.sin(a) + cy
            tx, ty = L * 0.68 * math.cos(a + 0.12), B * 0.8 * math.sin(a + 0.12) + cy
            m.triangle((bx - L * 0.05, by), (bx + L * 0.05, by), (tx, ty), sc, "Body Center")
    for leg in ("Front Left", "Back Left"):
        draw_leg(leg, col)
    # Neck and head.
    hc = p.get("head_color", col)
    m.limb(neck, (hx, hy), B * p.get("neck_width", 0.45), R * 1.3, col, "Neck", "Head")
    if p.get("mane"):
        m.limb((neck[0] + B * 0.1, neck[1] - B * 0.2), (hx + R * 0.2, hy - R * 0.4), B * 0.25, R * 0.5,
               p["mane"], "Neck", "Head")
    m.ellipse((hx, hy), R, R * 0.85, hc, "Head", n=12)
    nose = m.pos("Nose")
    m.limb((hx - R * 0.3, hy + R * 0.1), nose, R * 1.1, R * p.get("snout_tip", 0.45), p.get("snout_color", hc),
           "Head", "Nose")
    m.ellipse(nose, R * 0.16, R * 0.14, rgb(20, 16, 14), "Nose", n=6)
    if p.get("stripes"):
        # A white band from the nose over the eye, dark bands beside it.
        s_dark, s_light = p["stripes"]
        m.limb((nose[0] + R * 0.1, nose[1] - R * 0.15), (hx + R * 0.8, hy - R * 0.35), R * 0.35, R * 0.5, s_dark,
               "Head", "Head")
        m.limb((nose[0] + R * 0.15, nose[1] - R * 0.4), (hx + R * 0.6, hy - R * 0.85), R * 0.25, R * 0.4, s_light,
               "Head", "Head")
    if p.get("tusk"):
        m.triangle((nose[0] + R * 0.35, nose[1]), (nose[0] + R * 0.15, nose[1] + R * 0.05),
                   (nose[0] + R * 0.2, nose[1] - R * 0.45), rgb(245, 240, 220), "Nose")
    if p.get("ear", True):
        ex, ey = m.pos("Ear")
        es = p.get("ear_size", R * 0.55)
        m.triangle((ex - es * 0.45, ey + es * 0.6), (ex + es * 0.45, ey + es * 0.6),
                   (ex + es * p.get("ear_lean", 0.2), ey - es * p.get("ear_len", 0.6)), shade(hc, 0.85), "Head")
        if p.get("ear_tuft"):
            m.triangle((ex + es * 0.1, ey - es * 0.5), (ex + es * 0.3, ey - es * 0.5),
                       (ex + es * 0.25, ey - es * 1.3), rgb(25, 20, 18), "Head")
    eye = (hx - R * 0.35, hy - R * 0.2)
    m.ellipse(eye, R * 0.13, R * 0.13, rgb(15, 12, 10), "Head", n=6)
    if p.get("antlers"):
        antlers(m, p["antlers"], (hx + R * 0.1, hy - R * 0.7), R)

    # Animations asked for by index, then the generic head-down graze when none is asked for.
    anims = p.get("anims", ["graze"])
    for a in anims:
        ANIMS[a](m, p)
    return m


def antlers(m, kind, base, R):
    c = rgb(205, 185, 150) if kind != "moose" else rgb(190, 170, 130)
    w = R * 0.16
    if kind == "moose":
        # A broad palm with short tines.
        pts = [(base[0], base[1]), (base[0] + R * 0.6, base[1] - R * 1.0), (base[0] + R * 3.0, base[1] - R * 1.6),
               (base[0] + R * 3.3, base[1] - R * 0.6), (base[0] + R * 1.4, base[1] + R * 0.1)]
        m.poly(pts, c, "Head")
        for i in range(5):
            t = 0.15 + 0.18 * i
            px, py = base[0] + R * (0.6 + 2.6 * t), base[1] - R * (1.0 + 0.6 * t)
            m.triangle((px - w, py + w), (px + w, py + w), (px + R * 0.05, py - R * 0.45), c, "Head")
        return
    spread = 2.3 if kind == "reindeer" else 1.8
    for side, shift in ((0, R * 0.6), (1, 0.0)):
        cc = shade(c, 0.8) if side == 0 else c
        b = (base[0] + shift, base[1])
        main = [b, (b[0] + R * 0.3 * spread, b[1] - R * 0.9 * spread), (b[0] + R * 0.1 * spread, b[1] - R * 1.8 * spread),
                (b[0] - R * 0.4 * spread, b[1] - R * 2.4 * spread)]
        m.chain(main, [w * 1.3, w, w * 0.8, w * 0.5], cc, ["Head"] * 4)
        for i in (1, 2):
            q = main[i]
            m.limb(q, (q[0] - R * 0.6 * spread, q[1] - R * 0.45 * spread), w * 0.8, w * 0.4, cc, "Head", "Head")
        if kind == "reindeer":
            m.limb(b, (b[0] - R * 0.7, b[1] - R * 0.2), w, w * 0.8, cc, "Head", "Head")


def leg_handles(m):
    return {i: h for i, h in enumerate(m.ik)}


def anim_graze(m, p):
    m.anim("graze", 40, rot={"Neck": [(0, 0), (20, -0.7), (40, 0)]})


def anim_crouch(m, p):
    H = p["leg"]
    m.anim("crouch", 18, rot={"Neck": [(0, 0), (18, -0.25)], "Tail Base": [(0, 0), (18, 0.2)]},
           root_y=[(0, 0), (18, H * 0.35)])


def anim_jump(m, p):
    H, L = p["leg"], p["length"]
    # The lynx leaps twice its length and more, over prey it saw a few body lengths ahead.
    d = L * p.get("jump_reach", 1.1)
    # A pounce long enough to bite in flight: the fox's walker puts the jump down on the ground two
    # thirds of a second in and bites until 0.8 s, so its jump lasts longer than both.
    n = p.get("jump_frames", 18)

    def at(k):
        return round(k * n / 18)

    arc = [(0, 0), (at(6), -H * 0.9), (at(12), -H * 0.6), (n, 0)]
    m.anim("jump", n, rot={"Body Center": [(0, 0), (at(6), 0.25), (at(12), -0.2), (n, 0)],
                           "Neck": [(0, 0), (at(9), 0.15), (n, -0.1)]},
           root_x=[(0, 0), (n, -d)], root_y=arc,
           ik_x={i: [(0, 0), (n, -d)] for i in range(4)},
           ik_y={i: [(0, 0), (at(6), -H * 1.1), (at(12), -H * 0.7), (n, 0)] for i in range(4)})


def anim_chew(m, p):
    m.anim("chew", 20, rot={"Neck": [(0, -0.3), (5, -0.45), (10, -0.3), (15, -0.45), (20, -0.3)],
                            "Nose": [(0, 0), (5, 0.12), (10, 0), (15, 0.12), (20, 0)]})


def anim_howl(m, p):
    m.anim("howl", 60, rot={"Neck": [(0, 0), (15, 0.75), (50, 0.8), (60, 0.75)],
                            "Head": [(0, 0), (15, 0.35), (60, 0.4)],
                            "Tail Base": [(0, 0), (15, 0.3), (60, 0.3)]},
           root_y=[(0, 0), (15, p["leg"] * 0.1), (60, p["leg"] * 0.1)])


def anim_attack(m, p):
    """The wolverine's lunge: it gathers, springs half its length forward with its forepaws reaching and
    lands there, all four feet down by frame 34; from frame 37 the walker holds them to the ground (its
    rule counts frames by the animation's length times the time into it, so the lunge lasts 45 frames at
    45 a second: one second, the feet held for its last sixth)."""
    H, L = p["leg"], p["length"]
    d = L * 0.55
    m.anim("attack", 45, fps=45,
           rot={"Neck": [(0, 0), (10, 0.2), (22, -0.45), (37, -0.25), (45, 0)],
                "Body Center": [(0, 0), (10, 0.12), (22, -0.1), (37, 0), (45, 0)]},
           root_x=[(0, 0), (10, L * 0.08), (26, -d * 0.7), (37, -d), (45, -d)],
           root_y=[(0, 0), (10, H * 0.15), (22, -H * 0.35), (37, 0), (45, 0)],
           ik_x={0: [(0, 0), (10, 0), (30, -d), (45, -d)], 1: [(0, 0), (11, 0), (31, -d), (45, -d)],
                 2: [(0, 0), (14, 0), (33, -d), (45, -d)], 3: [(0, 0), (15, 0), (34, -d), (45, -d)]},
           ik_y={0: [(0, 0), (10, 0), (20, -H * 0.6), (30, 0), (45, 0)],
                 1: [(0, 0), (11, 0), (21, -H * 0.5), (31, 0), (45, 0)],
                 2: [(0, 0), (14, 0), (24, -H * 0.45), (33, 0), (45, 0)],
                 3: [(0, 0), (15, 0), (25, -H * 0.4), (34, 0), (45, 0)]})


def anim_lunge(m, p):
    """The wolf's lunge: it gathers, springs almost twice its length forward and lands there, its feet
    down from frame 46 on (the walker holds them to the ground from then). 60 frames at 60 a second."""
    H, L = p["leg"], p["length"]
    d = L * 1.9
    m.anim("attack", 60, fps=60,
           rot={"Neck": [(0, 0), (10, 0.2), (30, -0.45), (46, -0.3), (60, 0)],
                "Body Center": [(0, 0), (10, 0.1), (24, -0.12), (46, 0), (60, 0)]},
           root_x=[(0, 0), (10, L * 0.08), (30, -d * 0.6), (46, -d), (60, -d)],
           root_y=[(0, 0), (10, H * 0.15), (26, -H * 0.45), (46, 0), (60, 0)],
           ik_x={0: [(0, 0), (12, 0), (40, -d), (60, -d)], 1: [(0, 0), (14, 0), (42, -d), (60, -d)],
                 2: [(0, 0), (18, 0), (44, -d), (60, -d)], 3: [(0, 0), (20, 0), (46, -d), (60, -d)]},
           ik_y={i: [(0, 0), (14 + 2 * i, 0), (28 + 2 * i, -H * 0.6), (40 + 2 * i, 0), (60, 0)] for i in range(4)})


def anim_cut(m, p):
    keys = [(i * 5, (-0.55 if i % 2 else -0.3)) for i in range(7)]
    m.anim("cut", 30, rot={"Neck": keys, "Nose": [(i * 5, (0.25 if i % 2 else 0)) for i in range(7)]})


def anim_dig(m, p):
    H, L = p["leg"], p["length"]
    m.anim("dig", 45, rot={"Neck": [(0, 0), (8, -0.6), (37, -0.6), (45, 0)]},
           root_y=[(0, 0), (8, H * 0.25), (37, H * 0.25), (45, 0)],
           ik_x={0: [(i * 5, (L * 0.25 if i % 2 else 0)) for i in range(10)],
                 1: [(i * 5, (0 if i % 2 else L * 0.25)) for i in range(10)]},
           ik_y={0: [(i * 5, (-H * 0.3 if i % 2 else 0)) for i in range(10)],
                 1: [(i * 5, (0 if i % 2 else -H * 0.3)) for i in range(10)]})


def anim_curl(m, p):
    H = p["leg"]
    rot = {"Neck": [(0, 0), (30, -1.3)], "Head": [(0, 0), (30, -0.8)]}
    if "Tail Base" in m.names:
        rot.update({"Tail Base": [(0, 0), (30, -1.0)], "Tail Mid 1": [(0, 0), (30, -1.0)],
                    "Tail Mid 2": [(0, 0), (30, -1.0)], "Tail Tip": [(0, 0), (30, -0.6)]})
    m.anim("curl", 30, rot=rot, root_y=[(0, 0), (30, H * 0.6)])


ANIMS = dict(graze=anim_graze, crouch=anim_crouch, jump=anim_jump, chew=anim_chew, howl=anim_howl,
             attack=anim_attack, lunge=anim_lunge, cut=anim_cut, dig=anim_dig, curl=anim_curl)

BROWN = rgb(150, 100, 60)
# knee_bend: the walkers of the deer family set a foot down well ahead of the hip at a walk, so their
# legs stand with bent knees and have the slack to reach it without stretching.
QUADRUPEDS = {
    "deer": dict(length=200, leg=150, body=80, knee_bend=0.27, head=26, snout=36, color=rgb(165, 105, 60), belly=rgb(235, 215, 185),
                 neck=(-0.5 * 200, -95), legw=16, tail=(30, 1.2), tail_tip_color=rgb(245, 240, 230),
                 antlers="deer", ear_size=22),
    # Drawn at 0.38 to 0.42 of its size: a little taller than the deer, and large enough for its quick trot.
    "reindeer": dict(length=350, leg=210, body=147, knee_bend=0.33, head=42, snout=56, color=rgb(120, 105, 90),
                     belly=rgb(225, 220, 205), neck=(-0.45 * 350, -126), legw=28, tail=(42, 1.2),
                     mane=rgb(230, 225, 210), antlers="reindeer", ear_size=28, tail_tip_color=rgb(240, 235, 225)),
    "moose": dict(length=280, leg=210, body=130, knee_bend=0.19, head=42, snout=70, snout_tip=0.7, color=rgb(75, 50, 35),
                  belly=rgb(95, 70, 50), neck=(-0.38 * 280, -60), legw=24, tail=(24, 1.3), hump=True,
                  antlers="moose", ear_size=26, hoof=rgb(40, 35, 30)),
    "bear": dict(length=280, leg=110, body=150, head=50, snout=45, snout_tip=0.6, color=rgb(95, 60, 35),
                 belly=rgb(110, 72, 45), neck=(-0.45 * 280, -30), legw=48, tail=(22, 0.9), hump=True, ear_size=22,
                 ear_len=0.3, snout_color=rgb(140, 100, 70), hoof=rgb(50, 35, 25)),
    "fox": dict(length=170, leg=70, body=55, head=26, snout=36, color=rgb(215, 105, 35), belly=rgb(245, 240, 230),
                neck=(-0.35 * 170, -40), legw=12, tail=(125, 0.35), tail_width=[18, 34, 34, 22],
                tail_tip_color=rgb(250, 248, 240), ear_size=24, ear_len=0.9, hoof=rgb(40, 25, 20),
                anims=["crouch", "jump"], jump_frames=27),
    "lynx": dict(length=330, leg=150, body=110, head=48, snout=30, color=rgb(190, 150, 105), belly=rgb(240, 230, 210),
                 neck=(-0.3 * 330, -60), legw=32, tail=(60, 0.9), tail_width=[22, 20, 18, 14],
                 tail_tip_color=rgb(25, 20, 18), tail_names=["Tail Base", "Tail Mid 1", "Tail Mid 2", "Tail Tip"],
                 ear_size=30, ear_len=0.9, ear_tuft=True, anims=["crouch", "jump", "chew"],
                 jump_reach=2.1),
    "wolf": dict(length=140, leg=75, body=55, head=24, snout=30, color=rgb(125, 120, 115), belly=rgb(200, 195, 185),
                 neck=(-0.35 * 140, -38), legw=13, tail=(75, 0.9), tail_width=[14, 18, 12],
                 tail_names=["Tail Base", "Tail Mid", "Tail Tip"], ear_size=20, ear_len=0.9,
                 mane=rgb(160, 155, 148), anims=["howl", "lunge"]),
    "wolverine": dict(length=190, leg=60, body=85, head=34, snout=26, color=rgb(70, 50, 35), belly=rgb(85, 60, 40),
                      neck=(-0.3 * 190, -20), legw=20, tail=(60, 0.7), tail_width=[20, 22, 18, 10], ear=False,
                      mane=rgb(190, 150, 100), anims=["attack"]),
    "beaver": dict(length=260, leg=45, body=110, head=42, snout=32, color=rgb(110, 70, 40), belly=rgb(135, 90, 55),
                   neck=(-0.3 * 260, -10), legw=24, tail=(130, 0.2), tail_width=[30, 55, 55, 35], ear=False,
                   tail_color=rgb(60, 50, 45), tail_tip_color=rgb(60, 50, 45), hoof=rgb(50, 40, 35), anims=["cut"]),
    "badger": dict(length=250, leg=50, body=90, head=40, snout=45, snout_tip=0.35, color=rgb(140, 135, 130),
                   belly=rgb(50, 45, 45), neck=(-0.3 * 250, 0), legw=24, tail=(35, 0.5), ear=False,
                   head_color=rgb(245, 245, 240), stripes=(rgb(25, 25, 25), rgb(245, 245, 240)),
                   hoof=rgb(30, 28, 28), anims=["dig"]),
    "hedgehog": dict(length=260, leg=35, body=150, head=45, snout=55, snout_tip=0.3, color=rgb(175, 150, 120),
                     belly=rgb(205, 185, 160), neck=(-0.35 * 260, 40), legw=18, tail=(20, 0.5), ear_size=20,
                     spines=rgb(90, 70, 50), hoof=rgb(60, 45, 35), anims=["curl"]),
    "wild_boar": dict(length=220, leg=70, body=110, head=40, snout=55, snout_tip=0.75, color=rgb(85, 70, 60),
                      belly=rgb(100, 85, 72), neck=(-0.32 * 220, 15), legw=18, tail=(30, 1.3), hump=True,
                      mane=rgb(55, 45, 40), tusk=True, ear_size=22, hoof=rgb(35, 30, 28)),
    "marten": dict(length=330, leg=70, body=70, head=36, snout=34, color=rgb(105, 65, 35), belly=rgb(240, 200, 110),
                   neck=(-0.3 * 330, -40), legw=20, tail=(200, 0.5), tail_width=[26, 34, 30, 22], ear_size=22,
                   anims=["dig"]),
    "salamander": dict(length=230, leg=30, body=45, head=30, snout=25, color=rgb(30, 28, 30), belly=rgb(250, 200, 40),
                       neck=(-0.3 * 230, 5), legw=14, tail=(230, 0.1), tail_curl=0.05, tail_width=[36, 26, 16, 4],
                       ear=False, hoof=rgb(30, 28, 30), anims=["curl"]),
}

# Animator needs, checked by the mesh tests too.
NO_EAR_NOSE = {"beaver", "badger", "hedgehog", "salamander", "marten"}


def build_quadruped(name):
    p = dict(QUADRUPEDS[name])
    m = quadruped(p)
    if name in NO_EAR_NOSE:
        # These animators look for neither; the head takes the nose's place.
        pass
    if name == "salamander":
        # Yellow spots over the black skin.
        for i, (x, y) in enumerate([(-60, -62), (-10, -70), (40, -60), (90, -66), (150, -40), (-90, -80)]):
            m.ellipse((x, y), 12, 8, rgb(250, 200, 40), "Body Center" if x < 110 else "Tail Base", n=6)
    return m


# ===== Small mammals without walk animators

def small_mammal(p, facing=-1):
    m = MeshBuilder()
    L, H, B = p["length"], p["leg"], p["body"]
    cy = -H - B * 0.5
    col, belly = p["color"], p.get("belly", shade(p["color"], 1.3))
    m.joint("Root", (0, 0))
    m.joint("Body", (0, cy), "Root")
    hx, hy = -L * 0.45, cy - B * 0.35
    m.joint("Head", (hx, hy), "Body")
    m.joint("Front Leg", (-L * 0.25, -H * 0.2), "Body")
    m.joint("Back Leg", (L * 0.25, -H * 0.2), "Body")
    m.joint("Tail", (L * 0.5, cy - B * 0.2), "Body")
    m.joint("Ear", (hx + p["head"] * 0.3, hy - p["head"] * 0.9), "Head")
    R = p["head"]
    if p.get("tail"):
        tl, tw = p["tail"]
        t0 = (L * 0.45, cy - B * 0.1)
        pts = [t0, (t0[0] + tl * 0.35, t0[1] - tl * 0.6), (t0[0] + tl * 0.2, t0[1] - tl * 1.1),
               (t0[0] - tl * 0.15, t0[1] - tl * 1.25)]
        m.chain(pts, [tw * 0.5, tw, tw * 1.05, tw * 0.6], p.get("tail_color", col), ["Tail"] * 4)
        m.ellipse(pts[-1], tw * 0.35, tw * 0.3, p.get("tail_color", col), "Tail", n=8)
    m.limb((L * 0.2, cy), (L * 0.25, 0), B * 0.45, B * 0.2, shade(col, 0.8), "Back Leg", "Back Leg")
    m.limb((L * 0.25, 0), (L * 0.05, 0), B * 0.12, B * 0.1, shade(col, 0.6), "Back Leg", "Back Leg")
    m.ellipse((0, cy), L * 0.48, B * 0.5, col, "Body", n=14)
    m.ellipse((L * 0.22, cy + B * 0.05), L * 0.24, B * 0.42, shade(col, 0.92), "Body", n=10)
    m.ellipse((-L * 0.05, cy + B * 0.25), L * 0.3, B * 0.2, belly, "Body", n=10)
    m.limb((-L * 0.25, cy + B * 0.2), (-L * 0.28, 0), B * 0.22, B * 0.15, col, "Front Leg", "Front Leg")
    m.ellipse((hx, hy), R, R * 0.85, col, "Head", n=12)
    m.triangle((hx - R * 0.7, hy - R * 0.3), (hx - R * 0.7, hy + R * 0.5), (hx - R * 1.6, hy + R * 0.2), col, "Head")
    m.ellipse((hx - R * 1.55, hy + R * 0.18), R * 0.14, R * 0.12, rgb(30, 20, 20), "Head", n=6)
    ex, ey = m.pos("Ear")
    el = p.get("ear_len", 1.0)
    m.poly([(ex - R * 0.3, ey + R * 0.5), (ex + R * 0.3, ey + R * 0.5), (ex + R * 0.45, ey - R * el),
            (ex + R * 0.05, ey - R * el * 1.1)], shade(col, 0.85), "Ear")
    if p.get("ear_tuft"):
        m.triangle((ex + R * 0.1, ey - R * el), (ex + R * 0.4, ey - R * el), (ex + R * 0.35, ey - R * el * 1.6),
                   shade(col, 0.6), "Ear")
    m.ellipse((hx - R * 0.35, hy - R * 0.2), R * 0.15, R * 0.15, rgb(15, 10, 10), "Head", n=6)
    return m


def hare():
    p = dict(length=190, leg=30, body=95, head=34, color=rgb(160, 130, 100), belly=rgb(235, 225, 210),
             tail=(14, 26), tail_color=rgb(245, 245, 240), ear_len=2.3)
    m = small_mammal(p)
    # The hare faces +x as loaded: mirror every position.
    for j in m.joints:
        j[1] = (-j[1][0], j[1][1])
    m.verts = [((-v[0][0], v[0][1]), w) for v, w in [(x, x[1]) for x in m.verts]]
    # Hop (absolute key frames): the body stretches forward and up, the legs reach, and the whole hare
    # travels HOP forward over the cycle. The game moves a hare by its root joint's travel, so the root
    # carries it too; every joint moves with it so the drawing, placed by the root, keeps its shape.
    HOP = 360
    names = ["Root", "Body", "Head", "Front Leg", "Back Leg", "Tail", "Ear"]
    rest = {n: m.pos(n) for n in names}
    kx, ky = {}, {}
    for n in names:
        x, y = rest[n]
        lift = 0 if n == "Root" else -40
        reach = {"Front Leg": 25, "Back Leg": -20, "Head": 15}.get(n, 10 if n != "Root" else 0)
        kx[n] = [(0, x), (8, x + reach + HOP / 2), (16, x + HOP)]
        ky[n] = [(0, y), (8, y + lift), (16, y)]
    m.anim("hop", 16, kx=kx, ky=ky)
    hx, hy = rest["Head"]
    m.anim("eat", 30, kx={"Head": [(0, hx), (15, hx + 10), (30, hx)]},
           ky={"Head": [(0, hy), (15, hy + 40), (30, hy)], "Ear": [(0, rest["Ear"][1]), (15, rest["Ear"][1] + 40),
                                                                     (30, rest["Ear"][1])]})
    m.anim("swim", 30, rot={"Front Leg": [(0, 0), (15, 0.8), (30, 0)], "Back Leg": [(0, 0), (15, -0.8), (30, 0)]})
    return m


def vole():
    return small_mammal(dict(length=240, leg=20, body=110, head=48, color=rgb(120, 90, 65), belly=rgb(170, 150, 125),
                             ear_len=0.5))


def squirrel(golden=False):
    color = rgb(235, 180, 40) if golden else rgb(185, 85, 35)
    p = dict(length=150, leg=25, body=80, head=38, color=color,
             belly=rgb(250, 240, 200) if golden else rgb(245, 235, 220),
             tail=(150, 60), tail_color=shade(color, 1.1 if golden else 1.0), ear_len=1.1, ear_tuft=True)
    m = small_mammal(p)
    # A carried seed is drawn at the first vertex: the lower corner of the snout, where small_mammal
    # puts it.
    L, B, R = p["length"], p["body"], p["head"]
    hx, hy = -L * 0.45, -p["leg"] - B * 0.5 - B * 0.35
    m.vertex_first((hx - R * 0.7, hy + R * 0.5))
    return m


# ===== Birds

BIRD_ORDER = ["Root", "Body", "Neck", "Head", "Nose", "Tail", "Near Shoulder", "Near Elbow", "Near Tip",
              "Far Shoulder", "Far Elbow", "Far Tip", "Foot"]


def bird(p, order=BIRD_ORDER, extra=None):
    """A bird facing -x: body, head, beak, tail; near and far wings spread upward on their joints."""
    m = MeshBuilder()
    L, B, R = p["length"], p["body"], p["head"]
    col, wing, belly = p["color"], p.get("wing", shade(p["color"], 0.8)), p.get("belly", shade(p["color"], 1.3))
    span = p.get("span", L * 1.2)
    pos = {"Root": (0, 0), "Body": (0, 0), "Neck": (-L * 0.35, -B * 0.3),
           "Head": (-L * 0.35 + p.get("neck", (-L * 0.15, -B * 0.4))[0], -B * 0.3 + p.get("neck", (0, -B * 0.4))[1]),
           "Tail": (L * 0.55, -B * 0.05), "Near Shoulder": (-L * 0.08, -B * 0.2), "Far Shoulder": (-L * 0.02, -B * 0.3),
           "Foot": (0, B * 0.5 + p.get("leg", L * 0.12))}
    hx, hy = pos["Head"]
    pos["Nose"] = (hx - R - p.get("beak", R), hy + R * 0.2)
    for side, sh in (("Near", pos["Near Shoulder"]), ("Far", pos["Far Shoulder"])):
        pos[f"{side} Elbow"] = (sh[0] + span * 0.15, sh[1] - span * 0.3)
        pos[f"{side} Tip"] = (sh[0] + span * 0.45, sh[1] - span * 0.5)
    parents = {"Root": None, "Body": "Root", "Neck": "Body", "Head": "Neck", "Nose": "Head", "Tail": "Body",
               "Near Shoulder": "Body", "Near Elbow": "Near Shoulder", "Near Tip": "Near Elbow",
               "Far Shoulder": "Body", "Far Elbow": "Far Shoulder", "Far Tip": "Far Elbow", "Foot": "Body"}
    for name, (q, parent) in (extra or {}).items():
        pos[name], parents[name] = q, parent
    for name in order:
        m.joint(name, pos[name], parents[name])

    def draw_wing(side, c):
        sh, el, tip = (m.pos(f"{side} {k}") for k in ("Shoulder", "Elbow", "Tip"))
        chord = span * 0.22
        m.poly([sh, (sh[0] + chord, sh[1] + B * 0.1), (el[0] + chord, el[1] + chord * 0.4), el], c, f"{side} Elbow")
        m.poly([el, (el[0] + chord, el[1] + chord * 0.4), (tip[0] + chord * 0.5, tip[1] + chord * 0.3), tip], c,
               f"{side} Tip")
        if p.get("wing_tip"):
            m.triangle(tip, (tip[0] + span * 0.1, tip[1] + span * 0.05), (tip[0] - span * 0.05, tip[1] + span * 0.02),
                       p["wing_tip"], f"{side} Tip")

    perched = MeshBuilder.__new__(MeshBuilder)  # only a marker for readability
    del perched
    # The perched figure first: far wing folded behind, legs, tail, body, folded near wing, head.
    foot = m.pos("Foot")
    m.limb((L * 0.02, B * 0.3), foot, L * 0.05, L * 0.04, p.get("leg_color", rgb(200, 160, 60)), "Body", "Foot")
    m.limb(foot, (foot[0] - L * 0.12, foot[1]), L * 0.04, L * 0.03, p.get("leg_color", rgb(200, 160, 60)), "Foot", "Foot")
    t = m.pos("Tail")
    tl = p.get("tail", L * 0.35)
    m.poly([(t[0] - L * 0.1, t[1] - B * 0.2), (t[0] + tl, t[1] - B * 0.25), (t[0] + tl, t[1] + B * 0.2),
            (t[0] - L * 0.1, t[1] + B * 0.2)], p.get("tail_color", wing), "Tail")
    m.ellipse((0, 0), L * 0.5, B * 0.5, col, "Body", n=p.get("body_n", 14), rot=p.get("tilt", -0.15))
    m.ellipse((-L * 0.08, B * 0.15), L * 0.32, B * 0.3, belly, "Body", n=10)
    m.ellipse((L * 0.12, -B * 0.05), L * 0.36, B * 0.3, wing, "Body", n=10, rot=-0.1)
    n = m.pos("Neck")
    m.limb(n, (hx, hy), B * 0.5, R * 1.4, p.get("neck_color", col), "Neck", "Head")
    m.ellipse((hx, hy), R, R * 0.95, p.get("head_color", col), "Head", n=12)
    nose = m.pos("Nose")
    m.triangle((hx - R * 0.8, hy - R * 0.3), (hx - R * 0.7, hy + R * 0.55), nose, p.get("beak_color", rgb(230, 170, 40)),
               "Head")
    if p.get("face"):
        m.ellipse((hx - R * 0.25, hy), R * 0.75, R * 0.7, p["face"], "Head", n=10)
    m.ellipse((hx - R * 0.4, hy - R * 0.2), R * 0.2, R * 0.2, p.get("eye_ring", rgb(250, 250, 240)), "Head", n=8)
    m.ellipse((hx - R * 0.42, hy - R * 0.2), R * 0.11, R * 0.11, rgb(10, 10, 10), "Head", n=6)
    if p.get("crest"):
        m.triangle((hx, hy - R * 0.8), (hx + R * 0.9, hy - R * 0.3), (hx + R * 0.3, hy - R * 1.5), p["crest"], "Head")
    if p.get("cap"):
        m.ellipse((hx + R * 0.1, hy - R * 0.55), R * 0.6, R * 0.35, p["cap"], "Head", n=8)
    m.perched_count = len(m.tris)
    # The spread wings: far behind is impossible after the body, so it is simply drawn darker.
    draw_wing("Far", shade(wing, 0.7))
    draw_wing("Near", wing)
    return m


def flap(m, name="flap", frames=20, amp=1.1):
    keys = [(0, 0), (frames // 2, amp), (frames, 0)]
    m.anim(name, frames, rot={"Near Elbow": keys, "Far Elbow": keys,
                              "Near Tip": [(0, 0), (frames // 2, 0.4), (frames, 0)],
                              "Far Tip": [(0, 0), (frames // 2, 0.4), (frames, 0)],
                              "Tail": [(0, 0), (frames // 2, 0.1), (frames, 0)]})


def fold(m, name="sit"):
    m.anim(name, 30, rot={"Near Elbow": [(0, 2.2), (30, 2.2)], "Far Elbow": [(0, 2.2), (30, 2.2)],
                          "Near Tip": [(0, 0.6), (30, 0.6)], "Far Tip": [(0, 0.6), (30, 0.6)],
                          "Neck": [(0, 0), (15, 0.1), (30, 0)]})


def eagle():
    order = ["Root", "Body", "Neck", "Head", "Nose", "Tail", "Near Shoulder", "Near Elbow", "Near Tip",
             "Far Shoulder", "Far Elbow", "Foot", "Far Tip"]
    m = bird(dict(length=420, body=150, head=48, beak=30, color=rgb(95, 65, 40), wing=rgb(80, 55, 35),
                  belly=rgb(110, 75, 45), head_color=rgb(235, 225, 200), neck_color=rgb(200, 170, 120),
                  beak_color=rgb(240, 200, 40), span=900, tail=170, tail_color=rgb(240, 235, 225),
                  leg_color=rgb(240, 200, 40), eye_ring=rgb(240, 190, 40), body_n=24), order)
    # The perched figure is triangles 0 to 91: feather detail fills it up to that count.
    i = 0
    while m.perched_count + i < 92:
        a = i * 0.37
        x, y = -100 + (i % 9) * 28, -30 + (i // 9) * 22
        m.triangle((x, y), (x + 20, y + 4), (x + 8, y + 18), rgb(70 + i % 3 * 10, 48, 30), "Body")
        i += 1
    assert m.perched_count + i == 92, m.perched_count
    # Move the detail triangles in front of the spread wings' place in the order.
    wings = m.tris[m.perched_count:len(m.tris) - i]
    detail = m.tris[len(m.tris) - i:]
    m.tris = m.tris[:m.perched_count] + detail + wings
    fold(m, "sit")
    flap(m, "fly", 30, 1.2)
    return m


def owl():
    # The owl tells which way it faces from joints 11 and 5: it faces +x when 11 (its tail) lies left of 5
    # (its face). Its talons are joint 9.
    order = ["Root", "Body", "Neck", "Head", "Nose", "Face", "Near Shoulder", "Near Elbow", "Near Tip", "Foot",
             "Far Shoulder", "Tail", "Far Elbow", "Far Tip"]
    extra = {"Face": ((-210, -170), "Head")}
    m = bird(dict(length=300, body=260, head=95, beak=18, color=rgb(140, 110, 80), wing=rgb(115, 90, 65),
                  belly=rgb(215, 195, 165), face=rgb(220, 205, 180), beak_color=rgb(70, 60, 50), span=700,
                  neck=(-20, -120), tail=90, eye_ring=rgb(245, 180, 30), crest=rgb(120, 95, 70), leg=30), order, extra)
    flap(m, "fly", 24, 1.2)
    fold(m, "sit")
    return m


def swift():
    m = bird(dict(length=36, body=10, head=6, beak=2, color=rgb(45, 42, 45), wing=rgb(35, 32, 36),
                  belly=rgb(90, 85, 85), beak_color=rgb(30, 30, 30), span=80, tail=14, neck=(-3, -1), leg=1))
    m.anim("lift", 30, rot={"Near Elbow": [(0, -0.6), (30, 0.6)], "Far Elbow": [(0, -0.6), (30, 0.6)],
                            "Tail": [(0, 0.3), (30, -0.3)]})
    m.anim("pitch", 30, rot={"Body": [(0, -0.5), (30, 0.5)]})
    flap(m, "flap", 8, 1.3)
    return m


def seagull():
    m = bird(dict(length=330, body=120, head=45, beak=40, color=rgb(245, 245, 245), wing=rgb(175, 185, 195),
                  belly=rgb(250, 250, 250), beak_color=rgb(245, 200, 40), span=900, tail=90,
                  tail_color=rgb(235, 235, 235), wing_tip=rgb(30, 30, 35), leg_color=rgb(230, 170, 60)))
    flap(m, "fly", 36, 1.0)
    return m


def woodpecker():
    m = bird(dict(length=34, body=12, head=8, beak=9, color=rgb(30, 30, 30), wing=rgb(40, 40, 40),
                  belly=rgb(240, 240, 235), beak_color=rgb(70, 70, 70), span=60, tail=14, cap=rgb(220, 30, 30),
                  wing_tip=rgb(245, 245, 245), leg=2))
    flap(m, "fly", 12, 1.2)
    m.anim("peck", 12, rot={"Neck": [(0, 0), (4, -0.5), (8, 0), (12, 0)]})
    return m


def chaffinch():
    # Exactly three joints: the body at the feet, and the wing's base and tip, which flap. The root is at
    # the feet (every point lifted by the legs' length), so a bird stands on its position and sits in its
    # nest rather than hanging under it.
    def at(x, y):
        return (x, y - 110)

    m = MeshBuilder()
    m.joint("Root", at(0, 110))
    m.joint("Wing Base", at(10, -40), "Root")
    m.joint("Wing Tip", at(90, -170), "Wing Base")
    col = rgb(200, 120, 95)
    m.limb(at(0, 60), at(0, 110), 10, 8, rgb(120, 90, 70), "Root", "Root")
    m.poly([at(80, -40), at(230, -60), at(230, 30), at(80, 20)], rgb(70, 90, 110), "Root")
    m.ellipse(at(0, 0), 120, 80, col, "Root", n=14)
    m.ellipse(at(-20, 30), 80, 45, rgb(230, 170, 140), "Root", n=10)
    m.ellipse(at(-110, -70), 55, 50, rgb(110, 125, 150), "Root", n=10)
    m.triangle(at(-150, -85), at(-150, -50), at(-200, -68), rgb(150, 130, 110), "Root")
    m.ellipse(at(-130, -78), 9, 9, rgb(10, 10, 10), "Root", n=6)
    m.poly([at(-30, -40), at(10, -40), at(160, -120), at(90, -170)], rgb(80, 75, 60),
           [("Wing Base", 0.5), ("Wing Tip", 0.5)])
    m.triangle(at(0, -30), at(60, -50), at(40, -20), rgb(245, 245, 240), "Root")
    return m


def bird_nest():
    m = MeshBuilder()
    m.joint("Root", (0, 0))
    m.ellipse((0, 0), 40, 16, rgb(120, 90, 55), "Root", n=14, arc=(0, math.pi))
    for i in range(9):
        x = -36 + i * 9
        m.limb((x, 2 + (i % 2) * 4), (x + 12, -2 + (i % 3) * 3), 3, 3, rgb(150 - i * 5, 115, 70), "Root", "Root")
    m.ellipse((-8, -3), 7, 5, rgb(180, 210, 220), "Root", n=8)
    m.ellipse((6, -3), 7, 5, rgb(180, 210, 220), "Root", n=8)
    return m


def swan():
    m = MeshBuilder()
    m.joint("Root", (0, 0))
    m.joint("Back", (60, -60), "Root")
    m.joint("Neck Base", (-120, -80), "Root")
    m.joint("Neck Mid", (-170, -200), "Neck Base")
    m.joint("Neck Top", (-140, -320), "Neck Mid")
    m.joint("Nose", (-230, -300), "Neck Top")
    m.ik_leg("Neck Base", "Neck Mid", "Neck Top")
    white = rgb(250, 250, 248)
    m.poly([(120, -90), (220, -150), (180, -60)], rgb(235, 235, 232), "Back")
    m.ellipse((0, -40), 170, 70, white, "Root", n=16)
    m.ellipse((40, -70), 120, 50, rgb(238, 238, 236), "Back", n=12)
    m.chain([m.pos("Neck Base"), m.pos("Neck Mid"), m.pos("Neck Top")], [60, 34, 34], white,
            ["Neck Base", "Neck Mid", "Neck Top"])
    m.ellipse(m.pos("Neck Top"), 30, 26, white, "Neck Top", n=10)
    top = m.pos("Neck Top")
    m.poly([(top[0] - 20, top[1] - 10), (top[0] - 20, top[1] + 20), (-235, -300)], rgb(240, 120, 40), "Neck Top")
    m.triangle((top[0] - 30, top[1] - 14), (top[0] - 30, top[1] + 10), (top[0] - 10, top[1]), rgb(20, 20, 20),
               "Neck Top")
    m.ellipse((top[0] - 5, top[1] - 6), 5, 5, rgb(10, 10, 10), "Neck Top", n=6)
    return m


def wood_grouse():
    m = MeshBuilder()
    m.joint("Root", (0, 0))
    m.joint("Body", (0, -150), "Root")
    m.joint("Back", (40, -210), "Body")
    m.joint("Neck", (-100, -200), "Body")
    m.joint("Head", (-150, -300), "Neck")
    m.joint("Leg", (-10, -60), "Body")
    m.joint("Foot", (-20, 0), "Leg")
    m.joint("Tail", (140, -170), "Body")
    dark = rgb(40, 40, 45)
    m.limb((0, -90), m.pos("Leg"), 26, 20, rgb(90, 80, 70), "Body", "Leg")
    m.limb(m.pos("Leg"), m.pos("Foot"), 20, 12, rgb(90, 80, 70), "Leg", "Foot")
    for k in range(7):
        a = -1.3 + k * 0.28
        m.triangle((130, -170), (130 + 150 * math.cos(a - 0.12), -170 + 150 * math.sin(a - 0.12)),
                   (130 + 150 * math.cos(a + 0.12), -170 + 150 * math.sin(a + 0.12)), rgb(30, 30, 35), "Tail")
        m.ellipse((130 + 140 * math.cos(a), -170 + 140 * math.sin(a)), 8, 8, rgb(245, 245, 245), "Tail", n=6)
    m.ellipse((0, -150), 150, 95, dark, "Body", n=16)
    m.ellipse((30, -170), 100, 50, rgb(95, 75, 55), "Back", n=10)
    m.ellipse((-60, -120), 70, 55, rgb(20, 60, 55), "Body", n=10)
    m.limb(m.pos("Neck"), m.pos("Head"), 80, 60, dark, "Neck", "Head")
    hx, hy = m.pos("Head")
    m.ellipse((hx, hy), 38, 34, dark, "Head", n=10)
    m.triangle((hx - 30, hy - 10), (hx - 30, hy + 16), (hx - 68, hy + 8), rgb(230, 225, 200), "Head")
    m.ellipse((hx - 5, hy - 22), 16, 8, rgb(220, 30, 30), "Head", n=8)
    m.ellipse((hx - 12, hy - 8), 5, 5, rgb(10, 10, 10), "Head", n=6)
    m.anim("walk", 40, rot={"Neck": [(0, 0), (10, -0.12), (20, 0), (30, -0.12), (40, 0)],
                            "Foot": [(0, 0), (10, 0.4), (20, 0), (30, -0.4), (40, 0)],
                            "Tail": [(0, 0), (20, 0.05), (40, 0)]})
    return m


# ===== Cold-blooded animals and fish

def frog():
    m = MeshBuilder()
    # Facing -x. Joint 1 is the point drawn at the frog's position, on the ground under its feet, and joint
    # 9 the mouth. The hop carries the whole body forward (-x) by the root: the game reads joint 1's
    # forward reach as ground covered, some 40 world units a hop at the frog's scale of 0.11, and the
    # lengthening bone to joint 1 lifts the body off its feet in mid-hop.
    for name, q, parent in [("Root", (0, -130), None), ("Feet", (0, 0), "Root"), ("Head", (-140, -190), "Root"),
                            ("Front Leg", (-90, -80), "Root"), ("Front Foot", (-140, 0), "Front Leg"),
                            ("Back Hip", (90, -110), "Root"), ("Back Knee", (170, -40), "Back Hip"),
                            ("Back Ankle", (70, -15), "Back Knee"), ("Back Foot", (150, 0), "Back Ankle"),
                            ("Mouth", (-235, -165), "Head")]:
        m.joint(name, q, parent)
    green, light, dark = rgb(74, 142, 52), rgb(176, 204, 96), rgb(40, 84, 30)
    m.limb(m.pos("Back Hip"), m.pos("Back Knee"), 80, 60, shade(green, 0.8), "Back Hip", "Back Knee")       # 0..3
    m.limb(m.pos("Back Knee"), m.pos("Back Ankle"), 60, 40, shade(green, 0.8), "Back Knee", "Back Ankle")   # 4..7
    m.limb(m.pos("Back Ankle"), m.pos("Back Foot"), 40, 28, shade(green, 0.7), "Back Ankle", "Back Foot")   # 8..11
    m.ellipse((0, -125), 145, 85, green, "Root", n=8)                                                      # 12..20
    m.ellipse((-25, -85), 95, 40, light, "Root", n=8)                                                      # 21..29
    m.limb(m.pos("Front Leg"), m.pos("Front Foot"), 40, 28, shade(green, 0.9), "Front Leg", "Front Foot")  # 30..33
    # Vertices 34 to 36: the tongue, folded inside the mouth until the frog flicks it.
    first = len(m.verts)
    m.triangle((-230, -165), (-220, -155), (-230, -155), rgb(228, 88, 112), "Mouth")
    assert first == 34, first
    m.ellipse((-140, -190), 95, 62, green, "Head", n=8)
    m.ellipse((-205, -170), 30, 10, dark, "Head", n=6)                      # the mouth line
    m.ellipse((-130, -250), 36, 36, light, "Head", n=6)
    m.ellipse((-138, -252), 20, 20, rgb(12, 12, 12), "Head", n=6)
    for i in range(5):
        m.ellipse((-50 + i * 45, -175 + (i % 2) * 30), 16, 12, dark, "Root", n=5)
    m.anim("hop", 20, rot={"Back Knee": [(0, 0), (6, -1.0), (14, -0.3), (20, 0)],
                           "Back Ankle": [(0, 0), (6, 1.3), (14, 0.4), (20, 0)],
                           "Front Leg": [(0, 0), (8, 0.5), (20, 0)]},
           dist={"Feet": [(0, 0), (5, 45), (10, 80), (15, 45), (20, 0)]},
           root_x=[(0, 0), (4, -40), (10, -190), (16, -330), (20, -360)])
    m.anim("swim", 30, rot={"Back Knee": [(0, -0.2), (15, -1.2), (30, -0.2)],
                            "Back Ankle": [(0, 0.2), (15, 1.5), (30, 0.2)],
                            "Front Leg": [(0, 0.3), (15, -0.3), (30, 0.3)]})
    return m


def snake():
    m = MeshBuilder()
    n = 14
    names = ["Head"] + [f"Segment {i}" for i in range(1, n)]
    pts = []
    for i, name in enumerate(names):
        q = (i * 26.0, -8 - 3 * math.sin(i * 0.7))
        pts.append(q)
    # Joint order: the tail end is the root so the head leads; joint 10 lies along the body.
    m.joint("Root", (pts[6][0], 0))
    for i, name in enumerate(names):
        m.joint(name, pts[i], "Root" if i == 6 else (names[i + 1] if i < 6 else names[i - 1]))
    head = pts[0]
    # Triangle 0: the open mouth of a strike; 1 to 4: the tongue; the body from 5 on.
    m.triangle((head[0] - 8, head[1] - 2), (head[0] - 24, head[1] - 10), (head[0] - 24, head[1] + 6), rgb(200, 60, 60),
               "Head")
    for k in range(4):
        x0 = head[0] - 14 - k * 6
        m.triangle((x0, head[1] - 0.8), (x0, head[1] + 0.8), (x0 - 7, head[1] + (2 if k >= 2 else 0) * (1 if k % 2 else -1)),
                   rgb(220, 40, 60), "Head")
    widths = [13 - 9 * (i / (n - 1)) ** 2 for i in range(n)]
    m.chain(pts, widths, rgb(90, 85, 70), names)
    for i in range(1, n - 1, 2):
        m.ellipse(pts[i], widths[i] * 0.35, widths[i] * 0.3, rgb(35, 30, 25), names[i], n=5)
    m.ellipse(head, 9, 7, rgb(80, 75, 60), "Head", n=8)
    m.ellipse((head[0] - 3, head[1] - 2), 1.8, 1.8, rgb(200, 160, 40), "Head", n=5)
    wave = {names[i]: [(0, 0), (10, 0.25 * (1 if i % 2 else -1)), (20, 0), (30, -0.25 * (1 if i % 2 else -1)), (40, 0)]
            for i in range(1, n)}
    # Each cycle the body slides tailwards past its middle by about two thirds of its length: the game
    # reads that reach of joint 10 as ground covered, some 30 world units a second at the adder's scale.
    # A surge per quarter wave, so the keys sit where the bends are sharpest.
    reach = 220.0
    m.anim("slither", 40, rot=wave, root_x=[(k * 10, reach * k / 4) for k in range(5)])
    m.anim("strike", 30, rot={"Segment 1": [(0, 0), (6, 0.5), (12, -0.5), (30, 0)],
                              "Segment 2": [(0, 0), (6, -0.6), (12, 0.3), (30, 0)]})
    return m


def fish(p):
    m = MeshBuilder()
    L, B = p["length"], p["body"]
    m.joint("Root", (0, 0))
    m.joint("Tail", (L * 0.45, 0), "Root")
    col = p["color"]
    fin = p.get("fin", shade(col, 0.8))
    m.poly([(L * 0.4, 0), (L * 0.68, -B * 0.55), (L * 0.6, 0), (L * 0.68, B * 0.55)], fin, "Tail")
    m.triangle((-L * 0.05 + p.get("dorsal_x", 0), -B * 0.4), (L * 0.25, -B * 0.35),
               (L * 0.12 + p.get("dorsal_x", 0), -B * 0.5 - p.get("dorsal", B * 0.35)), fin, "Root")
    m.triangle((L * 0.05, B * 0.4), (L * 0.2, B * 0.35), (L * 0.15, B * 0.75), fin, "Root")
    m.ellipse((0, 0), L * 0.5, B * 0.5, col, "Root", n=16)
    m.ellipse((-L * 0.05, B * 0.2), L * 0.38, B * 0.22, p.get("belly", shade(col, 1.35)), "Root", n=10)
    for i in range(p.get("stripes", 0)):
        x = -L * 0.2 + i * L * 0.12
        m.limb((x, -B * 0.45), (x + L * 0.03, B * 0.1), L * 0.05, L * 0.03, p.get("stripe", shade(col, 0.5)), "Root",
               "Root")
    for i in range(p.get("spots", 0)):
        m.ellipse((-L * 0.25 + (i % 6) * L * 0.1, -B * 0.15 + (i // 6) * B * 0.2), L * 0.02, B * 0.06,
                  p.get("spot", rgb(230, 230, 180)), "Root", n=5)
    for i in range(p.get("spines", 0)):
        x = -L * 0.15 + i * L * 0.12
        m.triangle((x, -B * 0.45), (x + L * 0.04, -B * 0.45), (x + L * 0.02, -B * 1.1), rgb(60, 60, 40), "Root")
    m.poly([(-L * 0.5, 0), (-L * 0.35, -B * 0.45), (-L * 0.28, B * 0.4)], shade(col, 0.9), "Root")
    m.ellipse((-L * 0.36, -B * 0.1), B * 0.09, B * 0.09, rgb(240, 240, 220), "Root", n=6)
    m.ellipse((-L * 0.37, -B * 0.1), B * 0.05, B * 0.05, rgb(10, 10, 10), "Root", n=6)
    if p.get("red_fins"):
        m.triangle((-L * 0.2, B * 0.35), (-L * 0.08, B * 0.35), (-L * 0.1, B * 0.7), rgb(220, 80, 40), "Root")
    for k in range(p.get("barbels", 0)):
        m.limb((-L * 0.48, B * 0.1), (-L * 0.48 - L * 0.2, B * (0.2 + 0.3 * k)), L * 0.01, L * 0.005, rgb(60, 50, 40), "Root",
               "Root")
    m.anim("swim", 20, rot={"Tail": [(0, 0), (5, 0.3), (15, -0.3), (20, 0)]})
    return m


def snail():
    m = MeshBuilder()
    m.joint("Root", (0, 0))
    m.joint("Body", (-60, -20), "Root")
    m.joint("Head", (-180, -40), "Body")
    m.joint("Eye Stalk", (-200, -120), "Head")
    body = rgb(180, 160, 130)
    m.limb((120, -10), (-180, -25), 40, 50, body, "Body", "Head")
    m.limb(m.pos("Head"), m.pos("Eye Stalk"), 10, 8, body, "Head", "Eye Stalk")
    m.ellipse(m.pos("Eye Stalk"), 9, 9, rgb(60, 50, 40), "Eye Stalk", n=6)
    shell = [rgb(160, 100, 50), rgb(200, 140, 70), rgb(140, 85, 45), rgb(210, 160, 90)]
    for k, r in enumerate((130, 95, 60, 30)):
        m.ellipse((20 + k * 6, -120 + k * 8), r, r * 0.92, shell[k], "Root", n=14)
    # The snail plays its animations unmirrored whichever way it faces, so they only lengthen and shorten
    # bones (a turn of a bone would bend the other way on a snail facing east): creeping, the head
    # reaches out and draws back and the horns with it; curling up, both draw in towards the shell.
    m.anim("eat", 30, dist={"Head": [(0, 0), (10, 10), (20, -4), (30, 0)],
                            "Eye Stalk": [(0, 0), (10, -8), (20, 4), (30, 0)]})
    m.anim("contract", 30, dist={"Head": [(0, 0), (30, -80)], "Eye Stalk": [(0, 0), (30, -60)]})
    return m


def scale_mesh(m, k):
    """Every vertex, joint and absolute key frame of a finished mesh times k."""
    m.verts = [((p[0] * k, p[1] * k), bind) for p, bind in m.verts]
    for joint in m.joints:
        joint[1] = (joint[1][0] * k, joint[1][1] * k)
    for a in m.anims:
        for key in ("keyFramesX", "keyFramesY"):
            for c in a.get(key, []):
                for frame in c.get("v", []):
                    frame["value"][1] = f32(frame["value"][1] * k)
    return m


def butterfly():
    # Triangle order is what the drawing colours by: 0 and 1 the hind wing (a darker shade of the
    # butterfly's colour), 2 and 5 the fore wing (its colour), the rest in their own colours. Drawn at a
    # quarter of its size, it spans about 30 units.
    m = MeshBuilder()
    m.joint("Root", (0, 0))
    m.joint("Upper Wing", (6, -34), "Root")
    m.joint("Lower Wing", (12, -18), "Root")
    m.joint("Head", (-16, -4), "Root")
    orange, black = rgb(240, 130, 30), rgb(30, 25, 25)
    hind = [("Lower Wing", 1.0)]
    fore = [("Upper Wing", 1.0)]
    m.triangle((0, -2), (18, -20), (24, -8), shade(orange, 0.85), hind)          # 0: hind wing
    m.triangle((0, -2), (24, -8), (8, 2), shade(orange, 0.85), hind)             # 1
    m.triangle((-4, -4), (2, -36), (22, -30), orange, fore)                      # 2: fore wing
    m.triangle((2, -36), (22, -30), (12, -28), black, fore)                      # 3: its dark edge
    m.triangle((11, -27), (17, -25), (13, -22), rgb(250, 250, 240), fore)        # 4: a pale spot
    m.triangle((-4, -4), (22, -30), (10, -6), orange, fore)                      # 5: fore wing
    m.limb((-14, -3), (16, 0), 5, 3, black, "Root", "Root")
    m.ellipse(m.pos("Head"), 3.5, 3.5, black, "Head", n=6)
    m.limb((-17, -6), (-24, -16), 1.2, 1, black, "Head", "Head")
    uw, lw = m.pos("Upper Wing"), m.pos("Lower Wing")
    m.anim("flutter", 8, kx={"Upper Wing": [(0, uw[0]), (4, uw[0] - 4), (8, uw[0])],
                             "Lower Wing": [(0, lw[0]), (4, lw[0] - 2), (8, lw[0])]},
           ky={"Upper Wing": [(0, uw[1]), (4, -6), (8, uw[1])], "Lower Wing": [(0, lw[1]), (4, -4), (8, lw[1])]})
    return scale_mesh(m, 2.5)


def dragonfly():
    m = MeshBuilder()
    # Facing -x, drawn at 0.09: about 55 world units from the eyes to the tail's tip.
    m.joint("Root", (0, 0))
    k = 7.5
    blue = rgb(40, 120, 200)

    def at(x, y):
        return (x * k, y * k)
    m.limb(at(-8, 0), at(60, 0), 6 * k, 3 * k, blue, "Root", "Root")              # triangles 0, 1
    for i in range(4):                                                           # 2..5: the tail's bands
        m.triangle(at(8 + i * 12, -2), at(14 + i * 12, -2), at(11 + i * 12, 2), rgb(20, 40, 60), "Root")
    m.ellipse(at(-12, 0), 8 * k, 6 * k, rgb(30, 90, 160), "Root", n=4)           # 6..9
    m.triangle(at(-20, -4), at(-20, 2), at(-15, -4), rgb(60, 200, 90), "Root")   # 10: the eye
    wing = rgb(200, 230, 250, 0.55)
    for w in range(8):                                                           # 11..18: two alternating sets
        up = w % 2 == 0
        x0 = -6 + (w // 2) * 5
        tip = (x0 + (10 if up else 22), -30 if up else -8)
        m.triangle(at(x0, -3), at(x0 + 6, -3), at(*tip), wing, "Root")
    return m


def bumblebee():
    # Drawn at 0.075 of its size, it spans about 25 units; triangle 6 is the wing that blinks.
    m = MeshBuilder()
    m.joint("Root", (0, 0))
    yellow, black = rgb(245, 200, 40), rgb(25, 22, 20)
    m.ellipse((2, 0), 10, 8, black, "Root", n=4)                              # 0..3
    m.limb((-2, -7), (2, 8), 4, 4, yellow, "Root", "Root")                  # 4, 5
    m.triangle((-2, -6), (8, -16), (12, -10), rgb(210, 230, 250, 0.6), "Root")  # 6: the wing
    m.limb((6, -7), (8, 7), 3, 3, yellow, "Root", "Root")
    m.ellipse((-10, 0), 5, 5, black, "Root", n=6)
    m.triangle((10, -2), (10, 2), (14, 0), rgb(245, 245, 240), "Root")
    return scale_mesh(m, 14.0)


def bee_hive():
    m = MeshBuilder()
    m.joint("Root", (0, 0))
    m.limb((0, -110), (0, -95), 6, 6, rgb(90, 70, 50), "Root", "Root")
    bands = [(48, -90), (58, -70), (62, -48), (56, -26), (40, -8)]
    for i, (w, y) in enumerate(bands):
        m.ellipse((0, y), w, 14, rgb(215, 175, 90) if i % 2 else rgb(195, 150, 70), "Root", n=12)
    m.ellipse((0, -40), 9, 8, rgb(40, 30, 20), "Root", n=8)
    return m


# ===== All meshes

MAKERS = dict(
    {name: (lambda n=name: build_quadruped(n)) for name in QUADRUPEDS},
    hare=hare, vole=vole, squirrel=squirrel, golden_squirrel=lambda: squirrel(True), owl=owl, swift=swift,
    woodpecker=woodpecker, swan=swan, eagle=eagle, wood_grouse=wood_grouse, seagull=seagull, bird=chaffinch,
    bird_nest=bird_nest, frog=frog, snake=snake,
    # Drawn at 0.07 of its size, the stickleback fills its 34 × 20 bounds with a body about 29 long.
    stickleback=lambda: fish(dict(length=410, body=100, color=rgb(110, 130, 90), belly=rgb(220, 90, 60), spines=3)),
    # Each drawn at its kind's scale fills most of its bounds: the perch 60 × 32 at 0.09, the pike
    # 130 × 50 at 0.14, the catfish (barbels included) 200 × 60 at 0.22.
    perch=lambda: fish(dict(length=540, body=200, color=rgb(120, 150, 70), belly=rgb(225, 225, 180), stripes=5,
                            stripe=rgb(50, 70, 35), red_fins=True, fin=rgb(210, 90, 40), dorsal=90)),
    pike=lambda: fish(dict(length=770, body=150, color=rgb(90, 120, 70), belly=rgb(210, 210, 170), spots=12,
                           dorsal_x=190, dorsal=50)),
    catfish=lambda: fish(dict(length=660, body=170, color=rgb(75, 65, 55), belly=rgb(170, 160, 140), barbels=2,
                              dorsal=40)),
    snail=snail, butterfly=butterfly, dragonfly=dragonfly, bumblebee=bumblebee, bee_hive=bee_hive,
)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in sorted(MAKERS.items()):
        mesh = make().to_json()
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            json.dump(mesh, f, separators=(",", ":"))
            f.write("\n")
    print(f"wrote {len(MAKERS)} meshes to {os.path.normpath(OUT)}")


if __name__ == "__main__":
    main()
