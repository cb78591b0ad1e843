# Draws the stock icons and cursors of the stand-in as text pictures (tools/rc pixel format).
import math
N = 32
def canvas(fill='.'):
    return [[fill]*N for _ in range(N)]
def poly_fill(c, pts, ch):
    for y in range(N):
        for x in range(N):
            px, py = x+0.5, y+0.5
            inside = False
            j = len(pts)-1
            for i in range(len(pts)):
                xi, yi = pts[i]; xj, yj = pts[j]
                if (yi > py) != (yj > py) and px < (xj-xi)*(py-yi)/(yj-yi)+xi:
                    inside = not inside
                j = i
            if inside: c[y][x] = ch
def outline(c, ch_in, ch_out, bg='.'):
    # pixels of bg next to ch_in become ch_out
    marks = []
    for y in range(N):
        for x in range(N):
            if c[y][x] != bg: continue
            for dy in (-1,0,1):
                for dx in (-1,0,1):
                    yy, xx = y+dy, x+dx
                    if 0 <= yy < N and 0 <= xx < N and c[yy][xx] == ch_in:
                        marks.append((y,x))
    for y,x in marks: c[y][x] = ch_out
def disc(c, cx, cy, r, ch):
    for y in range(N):
        for x in range(N):
            if (x+0.5-cx)**2 + (y+0.5-cy)**2 <= r*r: c[y][x] = ch
def rect(c, x0, y0, x1, y1, ch):
    for y in range(y0, y1+1):
        for x in range(x0, x1+1): c[y][x] = ch
def line(c, x0, y0, x1, y1, ch, w=1):
    n = max(abs(x1-x0), abs(y1-y0))*2+1
    for i in range(n+1):
        t = i/n
        x = x0 + (x1-x0)*t; y = y0 + (y1-y0)*t
        for dy in range(w):
            for dx in range(w):
                xx, yy = int(round(x))+dx-w//2, int(round(y))+dy-w//2
                if 0 <= xx < N and 0 <= yy < N: c[yy][xx] = ch
def text(c, rows):
    return "\n".join("".join(r) for r in rows)

icons = {}
cursors = {}
pal_icon = "color # black\ncolor w white\ncolor r red\ncolor y yellow\ncolor b navy\ncolor B blue\ncolor g silver\ntransparent .\n"
# IDI_APPLICATION: a window with a title bar.
c = canvas(); rect(c, 2, 4, 29, 27, '#'); rect(c, 3, 5, 28, 26, 'w'); rect(c, 3, 5, 28, 9, 'b'); rect(c, 3, 10, 28, 10, '#')
icons[32512] = c
# IDI_HAND: a red disc with a white cross.
c = canvas(); disc(c, 16, 16, 14, 'r'); outline(c, 'r', '#'); line(c, 10, 10, 21, 21, 'w', 3); line(c, 21, 10, 10, 21, 'w', 3)
icons[32513] = c
# IDI_QUESTION: a white balloon with a blue question mark.
c = canvas(); disc(c, 16, 14, 12, 'w'); poly_fill(c, [(10,22),(8,30),(16,25)], 'w'); outline(c, 'w', '#')
for (x,y) in [(12,9),(13,8),(14,7),(15,7),(16,7),(17,7),(18,8),(19,9),(19,10),(19,11),(18,12),(17,13),(16,14),(16,15),(16,16)]:
    rect(c, x, y, x+1, y+1, 'B')
rect(c, 16, 19, 17, 20, 'B')
icons[32514] = c
# IDI_EXCLAMATION: a yellow triangle with a black exclamation mark.
c = canvas(); poly_fill(c, [(16,2),(30,28),(2,28)], 'y'); outline(c, 'y', '#'); rect(c, 15, 10, 17, 20, '#'); rect(c, 15, 23, 17, 25, '#')
icons[32515] = c
# IDI_ASTERISK: a white disc with a blue "i".
c = canvas(); disc(c, 16, 16, 14, 'w'); outline(c, 'w', '#'); rect(c, 14, 7, 17, 10, 'B'); rect(c, 14, 13, 17, 24, 'B'); rect(c, 12, 13, 13, 14, 'B'); rect(c, 12, 23, 19, 24, 'B')
icons[32516] = c

pal_cur = "color # black\ncolor w white\ntransparent .\ninverse ~\n"
hot = {}
# IDC_ARROW: white arrow, black outline, hotspot at the tip.
c = canvas(); poly_fill(c, [(1,1),(1,18),(5,14),(8,21),(10,20),(7,13),(12,13)], 'w'); outline(c, 'w', '#')
cursors[32512] = c; hot[32512] = (0, 1)
# IDC_IBEAM: an inverting beam with serifs.
c = canvas(); rect(c, 15, 8, 15, 23, '~'); rect(c, 12, 7, 14, 7, '~'); rect(c, 16, 7, 18, 7, '~'); rect(c, 12, 24, 14, 24, '~'); rect(c, 16, 24, 18, 24, '~')
cursors[32513] = c; hot[32513] = (15, 16)
# IDC_WAIT: an hourglass.
c = canvas(); rect(c, 8, 2, 23, 4, '#'); rect(c, 8, 27, 23, 29, '#')
poly_fill(c, [(9,5),(23,5),(17,16),(23,27),(9,27),(15,16)], '#'); poly_fill(c, [(11,6),(21,6),(16,15)], 'w'); poly_fill(c, [(16,18),(21,26),(11,26)], 'w')
cursors[32514] = c; hot[32514] = (16, 16)
# IDC_CROSS: a thin cross.
c = canvas(); rect(c, 15, 4, 16, 27, '#'); rect(c, 4, 15, 27, 16, '#'); rect(c, 15, 15, 16, 16, '.'); outline(c, '#', 'w')
cursors[32515] = c; hot[32515] = (15, 15)
# IDC_UPARROW: an arrow pointing up.
c = canvas(); poly_fill(c, [(16,1),(25,11),(19,11),(19,28),(13,28),(13,11),(7,11)], 'w'); outline(c, 'w', '#')
cursors[32516] = c; hot[32516] = (15, 1)
def double_arrow(c, horizontal):
    if horizontal:
        poly_fill(c, [(2,16),(9,9),(9,13),(23,13),(23,9),(30,16),(23,23),(23,19),(9,19),(9,23)], 'w')
    else:
        poly_fill(c, [(16,2),(23,9),(19,9),(19,23),(23,23),(16,30),(9,23),(13,23),(13,9),(9,9)], 'w')
# IDC_SIZE: four arrows.
c = canvas(); double_arrow(c, True); double_arrow(c, False); outline(c, 'w', '#')
cursors[32640] = c; hot[32640] = (16, 16)
# IDC_ICON: an empty box.
c = canvas(); rect(c, 6, 6, 25, 25, '#'); rect(c, 8, 8, 23, 23, 'w'); rect(c, 9, 9, 22, 22, '.')
cursors[32641] = c; hot[32641] = (16, 16)
def rot(c, kind):
    out = canvas()
    for y in range(N):
        for x in range(N):
            if kind == 'nwse': sx, sy = x - y + 16, x + y - 16  # unused
    return out
def diagonal(nwse):
    c = canvas()
    if nwse:
        poly_fill(c, [(3,3),(13,3),(10,6),(25,21),(28,18),(28,28),(18,28),(21,25),(6,10),(3,13)], 'w')
    else:
        poly_fill(c, [(28,3),(28,13),(25,10),(10,25),(13,28),(3,28),(3,18),(6,21),(21,6),(18,3)], 'w')
    outline(c, 'w', '#')
    return c
cursors[32642] = diagonal(True); hot[32642] = (16, 16)
cursors[32643] = diagonal(False); hot[32643] = (16, 16)
c = canvas(); double_arrow(c, True); outline(c, 'w', '#'); cursors[32644] = c; hot[32644] = (16, 16)
c = canvas(); double_arrow(c, False); outline(c, 'w', '#'); cursors[32645] = c; hot[32645] = (16, 16)

names_i = {32512:'IDI_APPLICATION',32513:'IDI_HAND',32514:'IDI_QUESTION',32515:'IDI_EXCLAMATION',32516:'IDI_ASTERISK'}
names_c = {32512:'IDC_ARROW',32513:'IDC_IBEAM',32514:'IDC_WAIT',32515:'IDC_CROSS',32516:'IDC_UPARROW',32640:'IDC_SIZE',32641:'IDC_ICON',32642:'IDC_SIZENWSE',32643:'IDC_SIZENESW',32644:'IDC_SIZEWE',32645:'IDC_SIZENS'}
out = []
out.append('// The stock icons and cursors of the stand-in, drawn as text pictures in the format of tools/rc')
out.append('// (tools/rc/README.md, pixmap.h): LoadIcon(NULL, IDI_...) and LoadCursor(NULL, IDC_...) decode them.')
out.append('#include "resource_objects.h"')
out.append('')
out.append('namespace win::res {')
out.append('namespace {')
out.append('')
for id_, c in icons.items():
    out.append(f'// {names_i[id_]}')
    out.append(f'const char* const kIcon{id_} = R"(size 32 32\n{pal_icon}pixels\n{text(c, c)}\n)";')
    out.append('')
for id_, c in cursors.items():
    out.append(f'// {names_c[id_]}')
    out.append(f'const char* const kCursor{id_} = R"(size 32 32\nhotspot {hot[id_][0]} {hot[id_][1]}\n{pal_cur}pixels\n{text(c, c)}\n)";')
    out.append('')
out.append('}  // namespace')
out.append('')
out.append('const char* stock_icon_source(WORD id) {')
out.append('  switch (id) {')
for id_ in icons: out.append(f'    case {id_}: return kIcon{id_};  // {names_i[id_]}')
out.append('    default: return nullptr;')
out.append('  }')
out.append('}')
out.append('')
out.append('const char* stock_cursor_source(WORD id) {')
out.append('  switch (id) {')
for id_ in cursors: out.append(f'    case {id_}: return kCursor{id_};  // {names_c[id_]}')
out.append('    default: return nullptr;')
out.append('  }')
out.append('}')
out.append('')
out.append('}  // namespace win::res')
open(__import__('os').path.join(__import__('os').path.dirname(__file__), '../../../platform/win/src/resources_stock.cpp'),'w').write("\n".join(out)+"\n")
