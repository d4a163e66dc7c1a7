# The latency histogram: Tastwerk against the baseline, from the samples
# tastwerk-bench wrote (one latency in microseconds a line).
#   gnuplot -e "dir='RESULTS'; xmax=US; subtitle='...'" latency_histogram.gp
# writes RESULTS/latency-histogram.png.
set terminal pngcairo size 1000,560 font "sans,11"
set output dir . "/latency-histogram.png"
set title "Latency of one press, server write to host window\n{/*0.8 " . subtitle . "}"
set xlabel "latency (us)"
set ylabel "presses per bin"
set logscale y
set yrange [0.7:*]
set grid ytics xtics
set key top right
set xrange [0:xmax]
bin = xmax / 80.0
binned(x) = bin * floor(x / bin) + bin / 2
plot dir . "/latency-baseline.dat" using (binned($1)):(1.0) smooth frequency with steps lw 2 lc rgb "#1f77b4" title "baseline (bare program)", \
     dir . "/latency-tastwerk.dat" using (binned($1)):(1.0) smooth frequency with steps lw 2 lc rgb "#d62728" title "Tastwerk"
