# The operation log: posting a 200-line document with and without the log in one run, and the log
# window opened to its first paint on 1,000,000 entries.
add_executable(bench_oplog ${CMAKE_CURRENT_LIST_DIR}/oplog_bench.cpp)
target_link_libraries(bench_oplog PRIVATE gzbenchdata gzui benchmark::benchmark)
gz_warnings(bench_oplog)
