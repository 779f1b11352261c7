# Signs a Windows executable with a throwaway code-signing certificate made
# in the build tree (openssl), so the setup's own signature check has a
# signature to verify. The key never leaves the build folder; nothing here
# is a release signature.
#
#   orvane_sign_executable(target)
#     After each link, keeps the unsigned image as <name>.unsigned.exe beside
#     it and signs the target in place (osslsigncode, SHA-256).
include_guard(GLOBAL)

find_program(ORVANE_OPENSSL openssl REQUIRED)
find_program(ORVANE_OSSLSIGNCODE osslsigncode REQUIRED)

function(orvane_sign_executable target)
  # One certificate for the whole build tree, whichever folder signs.
  set(ORVANE_SIGNING_DIR ${CMAKE_BINARY_DIR}/signing)
  set(ORVANE_SIGNING_KEY ${ORVANE_SIGNING_DIR}/throwaway_key.pem)
  set(ORVANE_SIGNING_CERT ${ORVANE_SIGNING_DIR}/throwaway_cert.pem)
  if(NOT TARGET orvane_signing_certificate)
    add_custom_command(
      OUTPUT ${ORVANE_SIGNING_KEY} ${ORVANE_SIGNING_CERT}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVANE_SIGNING_DIR}
      COMMAND ${ORVANE_OPENSSL} req -x509 -newkey rsa:2048 -nodes -days 30
              -subj "/O=Orvane Build/CN=Orvane Throwaway Test Signing"
              -addext "extendedKeyUsage=codeSigning"
              -keyout ${ORVANE_SIGNING_KEY} -out ${ORVANE_SIGNING_CERT}
      COMMENT "Making a throwaway code-signing certificate"
      VERBATIM)
    add_custom_target(orvane_signing_certificate
      DEPENDS ${ORVANE_SIGNING_KEY} ${ORVANE_SIGNING_CERT})
  endif()
  add_dependencies(${target} orvane_signing_certificate)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}>
            $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.unsigned.exe
    COMMAND ${ORVANE_OSSLSIGNCODE} sign -certs ${ORVANE_SIGNING_CERT}
            -key ${ORVANE_SIGNING_KEY} -h sha256 -n $<TARGET_FILE_BASE_NAME:${target}>
            -in $<TARGET_FILE:${target}> -out $<TARGET_FILE:${target}>.signed
    COMMAND ${CMAKE_COMMAND} -E rename $<TARGET_FILE:${target}>.signed
            $<TARGET_FILE:${target}>
    COMMENT "Signing ${target} with the throwaway certificate"
    VERBATIM)
endfunction()
