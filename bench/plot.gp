# Cost per covered pixel against fish count, for each renderer and target size.
# Called by fishtank_bench with datafile and outfile set.
set terminal pngcairo size 900,560 noenhanced
set output outfile
set title "Frame cost per covered pixel (lower is better)"
set logscale x
set logscale y
set xlabel "fish per frame"
set ylabel "ns per covered pixel"
set key outside right
set grid
set xtics (10, 100, 1000, 10000)
plot datafile index 0 using 2:($4/$3) with linespoints lw 2 title "ours 308x327", \
     datafile index 0 using 2:($5/$3) with linespoints lw 2 title "floor 308x327", \
     datafile index 0 using 2:($6/$3) with linespoints lw 2 title "pixman 308x327", \
     datafile index 0 using 2:($7/$3) with linespoints lw 2 title "SDL2 308x327", \
     datafile index 1 using 2:($4/$3) with linespoints lw 2 dt 2 title "ours 1920x1080", \
     datafile index 1 using 2:($5/$3) with linespoints lw 2 dt 2 title "floor 1920x1080", \
     datafile index 1 using 2:($6/$3) with linespoints lw 2 dt 2 title "pixman 1920x1080", \
     datafile index 1 using 2:($7/$3) with linespoints lw 2 dt 2 title "SDL2 1920x1080"
