#!/usr/bin/env bash
# Draws the program's pictures with ImageMagick. Run by hand when a picture
# changes; the build uses the committed files and does not need ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
font=/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf

# Splash: the program's name on a deep blue-to-purple sky, 300 x 225, 256 colours.
convert -size 300x225 gradient:'#0a1a5c'-'#6a1a7a' \
  \( -size 300x225 xc:none -fill '#ffffff30' -draw 'circle 250,40 250,5' -draw 'circle 40,190 40,170' \) -composite \
  -font "$font" -fill '#ffd84a' -stroke '#3a1000' -strokewidth 1 -pointsize 46 -gravity center -annotate +0-40 'KELTO' \
  -stroke none -fill white -pointsize 20 -annotate +0+14 'Application Generator' \
  -fill '#a8e8ff' -pointsize 12 -annotate +0+70 'click to begin' \
  -colors 256 -type Palette BMP3:splash.bmp

# Background of the applicant form: dark enough for aqua, yellow and white labels.
convert -size 300x225 gradient:'#04102e'-'#1c0830' \
  \( -size 300x225 xc:none -fill '#ffffff10' -draw 'rectangle 0,150 300,152' -draw 'rectangle 0,170 300,171' \) -composite \
  -colors 256 -type Palette BMP3:background.bmp

# OK glyph: two 18 x 18 images side by side, normal and disabled.
convert -size 18x18 xc:none -fill '#1a9a2a' -stroke '#0a4a10' -strokewidth 1 \
  -draw 'polyline 2,9 7,14 16,3 16,6 7,17 2,12' ok_normal.png
convert ok_normal.png -colorspace Gray -fill '#a0a0a0' -colorize 40 ok_disabled.png
convert ok_normal.png ok_disabled.png +append +repage PNG32:ok_glyph.png
rm -f ok_normal.png ok_disabled.png

# Icon: 32 x 32, 16 colours.
convert -size 32x32 xc:'#0a1a5c' -fill '#ffd84a' -font "$font" -pointsize 26 -gravity center \
  -annotate +0+1 'K' -fill none -stroke '#a8e8ff' -draw 'rectangle 0,0 31,31' \
  -colors 16 PNG8:icon.png

# Icon for launchers: the same drawing at 128 x 128.
convert -size 128x128 xc:'#0a1a5c' -fill '#ffd84a' -font "$font" -pointsize 104 -gravity center \
  -annotate +0+4 'K' -fill none -stroke '#a8e8ff' -strokewidth 4 -draw 'rectangle 2,2 125,125' \
  PNG32:icon_128.png

# Abort glyph of the Save dialog's "Return to App" (the style gives the yes and
# no glyphs but has no abort glyph): a red stop sign with a white cross, in the
# same 14 x 14 box of a 16 x 16 picture as the style's glyphs, and at twice the
# size for screens with twice the pixels.
abort_glyph() { # size, output
  local k
  k=$(awk "BEGIN { print $1 / 16 }")
  convert -size "$1x$1" xc:none -draw "scale $k,$k
      fill '#b83030' stroke '#6e1818' stroke-width 1
      polygon 5,1 11,1 14,4 14,10 11,13 5,13 2,10 2,4
      fill none stroke white stroke-width 2 stroke-linecap round
      line 5.7,4.7 10.3,9.3 line 10.3,4.7 5.7,9.3" \
    -define png:exclude-chunks=date,time PNG32:"$2"
}
abort_glyph 16 abort_glyph.png
abort_glyph 32 abort_glyph@2x.png

# Yes and no glyphs of the Save dialog's "Save" and "Dont Save", drawn as the
# abort glyph is, so that the three are the program's own under every desktop
# theme: a green tick, and a red ring with a bar across it.
yes_glyph() { # size, output
  local k
  k=$(awk "BEGIN { print $1 / 16 }")
  convert -size "$1x$1" xc:none -draw "scale $k,$k
      fill '#2a9a34' stroke '#125a18' stroke-width 1 stroke-linejoin round
      polygon 1.5,8 4,5.5 6.5,8 12,2.5 14.5,5 6.5,13" \
    -define png:exclude-chunks=date,time PNG32:"$2"
}
no_glyph() { # size, output
  local k
  k=$(awk "BEGIN { print $1 / 16 }")
  convert -size "$1x$1" xc:none -draw "scale $k,$k
      fill none stroke '#6e1818' stroke-width 3.6 circle 8,7.5 8,1.7
      stroke '#c83434' stroke-width 2.2 circle 8,7.5 8,1.7
      stroke '#6e1818' stroke-width 3.6 line 4,11.5 12,3.5
      stroke '#c83434' stroke-width 2.2 line 4,11.5 12,3.5" \
    -define png:exclude-chunks=date,time PNG32:"$2"
}
yes_glyph 16 yes_glyph.png
yes_glyph 32 yes_glyph@2x.png
no_glyph 16 no_glyph.png
no_glyph 32 no_glyph@2x.png
