/*
 * Builds a question of two to five numbers joined by operators, drawing every random choice
 * through the inherited getRand.
 */
#ifndef MATHPAPER_PRIMARYGENERATOR_H_
#define MATHPAPER_PRIMARYGENERATOR_H_

#include <string>

#include "QuestionGenerator.h"

// Questions of the primary-school (小学) level.
class PrimaryGenerator : public QuestionGenerator {
 public:
  PrimaryGenerator() = default;
  ~PrimaryGenerator() override = default;

  std::string generateQuestion() override;
};

#endif  // MATHPAPER_PRIMARYGENERATOR_H_
