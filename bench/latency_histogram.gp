# The latency of one press, Tastwerk against the floor and the bare relay, on
# one sheet: the histogram tastwerk-bench binned up to a little past
# Tastwerk's 99th percentile (empty bins included, drawn down to the axis,
# so a gap reads as a gap), and the share of presses delivered within each
# time, from the samples of every press (one latency in microseconds a
# line).
#   gnuplot -e "dir='RESULTS'; subtitle='...'" latency_histogram.gp
# writes RESULTS/latency-histogram.png.
set terminal pngcairo size 1400,560 font "sans,11"
set output dir . "/latency-histogram.png"
histogram = dir . "/latency-histogram.dat"
stats histogram using 2 nooutput
xmax = STATS_max

tastwerk = "lw 2 lc rgb '#d62728'"
floor = "lw 2 lc rgb '#1f77b4'"
relay = "lw 2 lc rgb '#7f7f7f' dt 2"

set multiplot layout 1,2 title "Latency of one press, server write to host window\n{/*0.8 " . subtitle . "}"
set xrange [0:xmax]
set xlabel "latency (µs)"
set grid xtics ytics
set key top right

set title "presses per bin"
set logscale y
set yrange [0.8:*]
# An empty bin is drawn at 0.1, below the axis: the line drops to it.
count(c) = c > 0 ? c : 0.1
centre(from, to) = (from + to) / 2
plot histogram using (centre($1, $2)):(count($5)) with histeps @relay title "bare relay (no empty check)", \
     histogram using (centre($1, $2)):(count($4)) with histeps @floor title "floor (bare, same protocol)", \
     histogram using (centre($1, $2)):(count($3)) with histeps @tastwerk title "Tastwerk"

# On a log axis from the fastest press to the slowest, so the body and the
# whole tail both show.
set title "share of presses delivered within x (log axis, all presses)"
unset logscale y
set logscale x
set xrange [*:*]
set xtics (100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000)
set yrange [0:1]
set ytics ("0 %%" 0, "20 %%" 0.2, "40 %%" 0.4, "60 %%" 0.6, "80 %%" 0.8, "90 %%" 0.9, "100 %%" 1)
set key bottom right
plot dir . "/latency-relay.dat" using 1:(1) smooth cnormal with lines @relay title "bare relay", \
     dir . "/latency-floor.dat" using 1:(1) smooth cnormal with lines @floor title "floor", \
     dir . "/latency-tastwerk.dat" using 1:(1) smooth cnormal with lines @tastwerk title "Tastwerk"
unset multiplot
