#!/usr/bin/env python3
"""Generates the Teapot node's mesh tables from the Utah teapot Bezier patches.

Usage: teapot_tables.py OUTPUT_HEADER

The teapot (Martin Newell's public domain data: 32 bicubic patches) is written here as
profiles of surfaces of revolution (rim, body, lid, bottom, each four quadrant patches) and
the two halves of the handle and the spout, mirrored in y. Every patch is tessellated into a
7 x 7 grid; equal points are welded, quads with two equal corners become triangles. The mesh
is turned Y-up, centred, and scaled to x in [-1.5, 1.5] (the node's default size 3 3 3).
The "manifold" table is the same mesh made watertight: every edge is shared by exactly two
faces, each directed edge used once (one consistent orientation). The patches leave six
open loops: the lid's outer edge (r = 1.3) and the rim's inner edge (r = 1.4), both at
z = 2.4, are stitched by a ring of quads (their points stand at the same angles); the two
ends of the handle and of the spout are closed by a fan of triangles around the loop's
centre (the handle and spout stay separate closed parts that pass into the body).
"""
import math
import sys

SEGMENTS = 7
K = 0.56  # quarter-circle Bezier handle length used by the teapot data

# Profiles (r, z) from top to bottom of the surfaces of revolution.
PROFILES = [
    [(1.4, 2.4), (1.3375, 2.53125), (1.4375, 2.53125), (1.5, 2.4)],  # rim
    [(1.5, 2.4), (1.75, 1.875), (2.0, 1.35), (2.0, 0.9)],  # upper body
    [(2.0, 0.9), (2.0, 0.45), (1.5, 0.225), (1.5, 0.15)],  # lower body
    [(0.0, 3.15), (0.8, 3.15), (0.0, 2.85), (0.2, 2.7)],  # lid knob
    [(0.2, 2.7), (0.4, 2.55), (1.3, 2.55), (1.3, 2.4)],  # lid
    [(1.5, 0.15), (1.5, 0.075), (1.425, 0.0), (0.0, 0.0)],  # bottom
]

# Half patches (y <= 0) of the handle and the spout; rows of four (x, y, z) points.
HALVES = [
    [[(-1.6, 0, 2.025), (-1.6, -0.3, 2.025), (-1.5, -0.3, 2.25), (-1.5, 0, 2.25)],
     [(-2.3, 0, 2.025), (-2.3, -0.3, 2.025), (-2.5, -0.3, 2.25), (-2.5, 0, 2.25)],
     [(-2.7, 0, 2.025), (-2.7, -0.3, 2.025), (-3.0, -0.3, 2.25), (-3.0, 0, 2.25)],
     [(-2.7, 0, 1.8), (-2.7, -0.3, 1.8), (-3.0, -0.3, 1.8), (-3.0, 0, 1.8)]],
    [[(-2.7, 0, 1.8), (-2.7, -0.3, 1.8), (-3.0, -0.3, 1.8), (-3.0, 0, 1.8)],
     [(-2.7, 0, 1.575), (-2.7, -0.3, 1.575), (-3.0, -0.3, 1.35), (-3.0, 0, 1.35)],
     [(-2.5, 0, 1.125), (-2.5, -0.3, 1.125), (-2.65, -0.3, 0.9375), (-2.65, 0, 0.9375)],
     [(-2.0, 0, 0.9), (-2.0, -0.3, 0.9), (-1.9, -0.3, 0.6), (-1.9, 0, 0.6)]],
    [[(1.7, 0, 1.425), (1.7, -0.66, 1.425), (1.7, -0.66, 0.6), (1.7, 0, 0.6)],
     [(2.6, 0, 1.425), (2.6, -0.66, 1.425), (3.1, -0.66, 0.825), (3.1, 0, 0.825)],
     [(2.3, 0, 2.1), (2.3, -0.25, 2.1), (2.4, -0.25, 2.025), (2.4, 0, 2.025)],
     [(2.7, 0, 2.4), (2.7, -0.25, 2.4), (3.3, -0.25, 2.4), (3.3, 0, 2.4)]],
    [[(2.7, 0, 2.4), (2.7, -0.25, 2.4), (3.3, -0.25, 2.4), (3.3, 0, 2.4)],
     [(2.8, 0, 2.475), (2.8, -0.25, 2.475), (3.525, -0.25, 2.49375), (3.525, 0, 2.49375)],
     [(2.9, 0, 2.475), (2.9, -0.15, 2.475), (3.45, -0.15, 2.5125), (3.45, 0, 2.5125)],
     [(2.8, 0, 2.4), (2.8, -0.15, 2.4), (3.2, -0.15, 2.4), (3.2, 0, 2.4)]],
]


def patches():
    """The 32 patches, each 4 rows of 4 (x, y, z) control points."""
    result = []
    quarter = [(1.0, 0.0), (1.0, -K), (K, -1.0), (0.0, -1.0)]
    for profile in PROFILES:
        for q in range(4):
            circle = quarter
            for _ in range(q):
                circle = [(y, -x) for (x, y) in circle]  # a quarter turn clockwise
            result.append([[(r * cx, r * cy, z) for (cx, cy) in circle] for (r, z) in profile])
    for half in HALVES:
        result.append(half)
        result.append([[(x, -y, z) for (x, y, z) in reversed(row)] for row in half])
    return result


def bezier(p, t):
    s = 1 - t
    w = (s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t)
    return tuple(sum(w[i] * p[i][c] for i in range(4)) for c in range(3))


def evaluate(patch, u, v):
    return bezier([bezier(row, v) for row in patch], u)


def key(p, eps):
    return tuple(round(c / eps) for c in p)


def build(manifold):
    points, faces = build_patches()
    if manifold:
        close(points, faces)
    return points, faces


def directed_edges(faces):
    edges = {}
    for f in faces:
        for i, a in enumerate(f):
            edge = (a, f[(i + 1) % len(f)])
            edges[edge] = edges.get(edge, 0) + 1
    return edges


def boundary_loops(faces):
    """The open loops: chains of directed edges whose reverse no face uses."""
    edges = directed_edges(faces)
    following = {a: b for (a, b) in edges if (b, a) not in edges}
    loops, seen = [], set()
    for start in sorted(following):
        if start in seen:
            continue
        loop, v = [], start
        while v not in seen:
            seen.add(v)
            loop.append(v)
            v = following[v]
        loops.append(loop)
    return loops


def close(points, faces):
    loops = boundary_loops(faces)

    def centre(loop):
        return tuple(sum(points[v][c] for v in loop) / len(loop) for c in range(3))

    def radius(loop):
        return sum(math.hypot(points[v][0], points[v][1]) for v in loop) / len(loop)

    # The lid's edge and the rim's inner edge: the two loops around the z axis.
    around = [loop for loop in loops if math.hypot(*centre(loop)[:2]) < 1e-6]
    if len(around) != 2 or len(loops) != 6:
        raise SystemExit("teapot: unexpected open loops %d (%d around the axis)" % (len(loops), len(around)))
    lid, rim = sorted(around, key=radius)
    angle = {v: math.atan2(points[v][1], points[v][0]) for v in rim}
    match = {}
    for v in lid:
        a = math.atan2(points[v][1], points[v][0])
        match[v] = min(rim, key=lambda w: abs(math.remainder(angle[w] - a, 2 * math.pi)))
    if len(set(match.values())) != len(rim):
        raise SystemExit("teapot: the lid and rim edges do not pair up")
    for i, a in enumerate(lid):
        b = lid[(i + 1) % len(lid)]
        faces.append([b, a, match[a], match[b]])
    # The handle's and the spout's ends.
    for loop in loops:
        if any(loop is x for x in around):
            continue
        c = len(points)
        points.append(centre(loop))
        for i, a in enumerate(loop):
            faces.append([loop[(i + 1) % len(loop)], a, c])
    edges = directed_edges(faces)
    if any(n != 1 or (b, a) not in edges for (a, b), n in edges.items()):
        raise SystemExit("teapot: the closed mesh is not watertight")


def build_patches():
    eps = 1e-6
    points, index, faces = [], {}, []

    def vertex(p):
        k = key(p, eps)
        if k not in index:
            index[k] = len(points)
            points.append(p)
        return index[k]

    for patch in patches():
        grid = [[vertex(evaluate(patch, i / SEGMENTS, j / SEGMENTS)) for j in range(SEGMENTS + 1)]
                for i in range(SEGMENTS + 1)]
        for i in range(SEGMENTS):
            for j in range(SEGMENTS):
                quad = [grid[i][j], grid[i + 1][j], grid[i + 1][j + 1], grid[i][j + 1]]
                face = []
                for v in quad:
                    if v not in face:
                        face.append(v)
                if len(face) >= 3:
                    faces.append(face)
    return points, faces


def normalized(points):
    # Z-up to Y-up, then centre and scale so x spans [-1.5, 1.5].
    pts = [(x, z, -y) for (x, y, z) in points]
    lo = [min(p[c] for p in pts) for c in range(3)]
    hi = [max(p[c] for p in pts) for c in range(3)]
    scale = 3.0 / (hi[0] - lo[0])
    mid = [(lo[c] + hi[c]) / 2 for c in range(3)]
    return [tuple((p[c] - mid[c]) * scale for c in range(3)) for p in pts]


def emit(out, name, points, faces):
    out.append(f"inline constexpr float {name}Points[][3] = {{")
    for p in normalized(points):
        out.append("  {" + ", ".join(f"{c:.6f}f" for c in p) + "},")
    out.append("};")
    out.append(f"inline constexpr std::int32_t {name}Index[] = {{")
    for f in faces:
        out.append("  " + ", ".join(str(v) for v in f) + ", -1,")
    out.append("};")


def main():
    out = ["// Generated by tools/x3d_nodes/teapot_tables.py; do not edit.", "#pragma once",
           "#include <cstdint>", "namespace zelmar::teapot_tables {"]
    emit(out, "Plain", *build(False))
    emit(out, "Manifold", *build(True))
    out.append("} // namespace zelmar::teapot_tables")
    text = "\n".join(out) + "\n"
    if len(sys.argv) > 1:
        with open(sys.argv[1], "w", encoding="utf-8") as f:
            f.write(text)
    else:
        for manifold in (False, True):
            pts, faces = build(manifold)
            quads = sum(1 for f in faces if len(f) == 4)
            print("manifold" if manifold else "plain", len(pts), len(faces), quads,
                  len(faces) - quads, sum(len(f) + 1 for f in faces))
            n = normalized(pts)
            print([(min(p[c] for p in n), max(p[c] for p in n)) for c in range(3)])


if __name__ == "__main__":
    main()
