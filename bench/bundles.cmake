# Bundles on the generated factory plus 20,000 bundles of 8 processes: one coupon scanned to the
# entry window's grid painted again, 1,000 tickets prepared and written to PDF, the "still out"
# report over every bundle.
add_executable(bench_bundles ${CMAKE_CURRENT_LIST_DIR}/bundles_bench.cpp)
target_link_libraries(bench_bundles PRIVATE gzbenchdata gzui benchmark::benchmark)
gz_warnings(bench_bundles)
