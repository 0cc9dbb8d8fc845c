# Locked payroll months: posting a 200-line document with the lock checks and without them,
# alternately in one run.
add_executable(bench_monthlock ${CMAKE_CURRENT_LIST_DIR}/monthlock_bench.cpp)
target_link_libraries(bench_monthlock PRIVATE gzbenchdata gzcore benchmark::benchmark)
gz_warnings(bench_monthlock)
