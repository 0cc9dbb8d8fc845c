# Backups, compaction and the integrity check on the generated factory year.
add_executable(bench_maintenance ${CMAKE_CURRENT_LIST_DIR}/maintenance_bench.cpp)
target_link_libraries(bench_maintenance PRIVATE gzbenchdata benchmark::benchmark)
gz_warnings(bench_maintenance)
