# The devserver's own sources (included by CMakeLists.txt).
add_library(kelvora_devserver_core STATIC
  src/config.cpp
  src/app.cpp
  src/http/message.cpp src/http/envelope.cpp src/http/body.cpp src/http/router.cpp
  src/http/cookies.cpp src/http/cors.cpp src/http/static_files.cpp src/http/server.cpp src/http/multipart.cpp
  src/http/query.cpp
  src/store/db.cpp src/store/schema.cpp
  src/rules/password_policy.cpp src/rules/verification.cpp src/rules/throttle.cpp
  src/core/crypto.cpp src/core/verification_store.cpp src/core/file_store.cpp src/core/create_chat.cpp src/core/tasks.cpp
  src/api/session.cpp src/api/auth.cpp
  src/api/workspaces.cpp src/api/team.cpp src/api/profile.cpp src/api/leave_requests.cpp
  src/api/error_reports.cpp src/api/google_standin.cpp src/api/dev_hooks.cpp src/api/realtime.cpp
  src/api/chat_records.cpp src/api/chats.cpp src/api/chat_labels.cpp src/api/messages.cpp src/api/files.cpp
  src/api/directory.cpp src/api/chat_events.cpp
  src/api/groups.cpp src/api/chat_roles.cpp src/api/member_dropdowns.cpp src/api/workspace_rows.cpp
  src/rules/thread_rules.cpp src/api/thread_records.cpp src/api/thread_events.cpp src/api/threads.cpp
  src/api/thread_actions.cpp src/api/message_actions.cpp src/api/task_records.cpp src/api/tasks.cpp
  src/api/media_tokens.cpp src/api/media_api.cpp src/api/video_chat_records.cpp src/api/video_chat_flow.cpp
  src/api/video_chat.cpp src/api/video_chat_webhook.cpp
  src/seed/demo.cpp src/seed/demo_chats.cpp src/seed/demo_files.cpp
  src/seed/demo_threads.cpp
  src/api/channel_records.cpp src/api/channels.cpp src/api/channel_conversations.cpp src/api/channel_sim.cpp
  src/seed/demo_channels.cpp)
target_link_libraries(kelvora_devserver_core PUBLIC kelvora_socketio kelvora_devserver_options
  PkgConfig::SQLITE3 PkgConfig::SODIUM)
target_sources(kelvora_devserver_core PRIVATE src/api/sms_access.cpp src/api/sms.cpp src/api/sms_events.cpp
  src/api/sms_simulator.cpp src/api/sms_records.cpp src/rules/sms_classify.cpp src/seed/demo_sms.cpp)

add_executable(kelvora-devserver src/main.cpp)
target_link_libraries(kelvora-devserver PRIVATE kelvora_devserver_core)
set_target_properties(kelvora-devserver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/devserver)

add_executable(socketio-fixture tests/fixtures/socketio_fixture.cpp)
target_link_libraries(socketio-fixture PRIVATE kelvora_devserver_core)
set_target_properties(socketio-fixture PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/devserver)

if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/unit/CMakeLists.txt)
  add_subdirectory(tests/unit)
endif()

kelvora_add_fuzzer(json_body SOURCES tests/fuzz/fuzz_json_body.cpp src/http/body.cpp src/http/envelope.cpp
                   src/http/message.cpp)

add_executable(socketio-bench-server bench/bench_server.cpp)
target_link_libraries(socketio-bench-server PRIVATE kelvora_devserver_core)
set_target_properties(socketio-bench-server PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/devserver)
